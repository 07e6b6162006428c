#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rules of a page's <style> elements that a copied fragment may rely on to hide characters:
// those whose selector is one element name, one or more classes, or both (".x", "span.x",
// "i"). Rules with a descendant or other combinator, an attribute or a pseudo-class, and the
// blocks of at-rules (@media, @font-face...) are left out: applied to every element of a class,
// they could hide text that the page shows.
class HtmlStyleSheet {
public:
    void add(QStringView css);
    // The declarations that apply to an element, in the order of the sheet.
    QString declarationsFor(QStringView tag, const QStringList &classes) const;
    bool isEmpty() const { return m_rules.isEmpty(); }

private:
    struct Rule {
        QString tag; // empty: any element
        QStringList classes;
        QString declarations;
    };
    void addRule(QStringView selectors, QStringView declarations);

    QList<Rule> m_rules;
    QHash<QString, QList<qsizetype>> m_byKey;
};
