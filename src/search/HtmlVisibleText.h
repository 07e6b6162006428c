#pragma once

#include <QString>
#include <QStringView>

// The text a page shows, read from HTML copied off it (the text/html a browser puts on the
// clipboard beside the plain text). What the page hides is left out (see HtmlStyle), as are
// scripts, style sheets and comments; blocks, list items, table rows and cells become lines of
// their own, so that a copied question's options stand on lines as the page shows them. Any
// input is read in one pass with bounded memory: tags need not be closed or well formed,
// nesting deeper than kDeepest is read as if it were kDeepest, and only the first
// kLongestHtml characters are read.
class HtmlVisibleText {
public:
    static constexpr qsizetype kLongestHtml = 4 * 1024 * 1024;
    static constexpr int kDeepest = 256;

    static HtmlVisibleText read(QStringView html);

    // Lines separated by LF, blanks inside a line collapsed to one.
    const QString &text() const { return m_text; }
    // How many runs of text the page hid (a run counts when it holds more than blanks): a page
    // with any puts characters into a copy that its reader does not see.
    qsizetype hiddenRuns() const { return m_hiddenRuns; }

private:
    QString m_text;
    qsizetype m_hiddenRuns = 0;
};
