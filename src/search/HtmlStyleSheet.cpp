#include "search/HtmlStyleSheet.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A hostile page's sheet is read no further than this.
constexpr qsizetype kMostRules = 2000;

// The index just past the block that starts at `open` (a "{"), nested blocks included.
qsizetype pastBlock(QStringView css, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < css.size(); ++i) {
        if (css[i] == u'{')
            ++depth;
        else if (css[i] == u'}' && --depth == 0)
            return i + 1;
    }
    return css.size();
}

QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css[i] == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        out += css[i];
    }
    return out;
}

} // namespace

void HtmlStyleSheet::add(QStringView rawCss)
{
    const QString css = withoutComments(rawCss);
    qsizetype at = 0;
    while (at < css.size() && m_rules.size() < kMostRules) {
        const qsizetype open = css.indexOf(u'{', at);
        if (open < 0)
            return;
        const QStringView prelude = QStringView(css).mid(at, open - at).trimmed();
        const qsizetype end = pastBlock(css, open);
        // A stray "}" before the rule ends up in its prelude: start after it.
        const QStringView selectors = prelude.mid(prelude.lastIndexOf(u'}') + 1).trimmed();
        if (!selectors.startsWith(u'@'))
            addRule(selectors, QStringView(css).mid(open + 1, qMax<qsizetype>(0, end - open - 2)));
        at = end;
    }
}

void HtmlStyleSheet::addRule(QStringView selectors, QStringView declarations)
{
    static const QRegularExpression simple(
        QStringLiteral("^([a-zA-Z][a-zA-Z0-9-]*)?((?:\\.[a-zA-Z_-][a-zA-Z0-9_-]*)*)$"));
    for (QStringView selector : selectors.split(u',')) {
        const QRegularExpressionMatch match = simple.match(selector.trimmed());
        if (!match.hasMatch() || match.capturedLength(0) == 0)
            continue;
        Rule rule;
        rule.tag = match.captured(1).toLower();
        rule.classes = match.captured(2).split(u'.', Qt::SkipEmptyParts);
        rule.declarations = declarations.toString();
        // Found by its first class, or by its element name when it names no class.
        const QString key = rule.classes.isEmpty() ? rule.tag : u'.' + rule.classes.front();
        m_byKey[key].append(m_rules.size());
        m_rules.append(rule);
    }
}

QString HtmlStyleSheet::declarationsFor(QStringView tag, const QStringList &classes) const
{
    if (m_rules.isEmpty())
        return {};
    QList<qsizetype> candidates = m_byKey.value(tag.toString());
    for (const QString &cls : classes)
        candidates += m_byKey.value(u'.' + cls);
    std::sort(candidates.begin(), candidates.end());
    QString declarations;
    qsizetype previous = -1;
    for (const qsizetype index : candidates) {
        if (index == previous)
            continue;
        previous = index;
        const Rule &rule = m_rules[index];
        bool applies = rule.tag.isEmpty() || rule.tag == tag;
        for (const QString &cls : rule.classes)
            applies = applies && classes.contains(cls);
        if (applies)
            declarations += rule.declarations + u';';
    }
    return declarations;
}
