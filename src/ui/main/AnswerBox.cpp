#include "ui/main/AnswerBox.h"

#include "data/AnswerLines.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

void addLink(QTextCursor &cursor, const QTextCharFormat &format, const QString &text,
             const QString &href)
{
    // The blanks before the link are plain text, so that only the bracketed word is a target.
    cursor.insertText(QStringLiteral("  "), format);
    QTextCharFormat anchor = format;
    anchor.setAnchor(true);
    anchor.setAnchorHref(href);
    anchor.setFontUnderline(true);
    anchor.setForeground(QColor(0x00, 0x00, 0xFF));
    cursor.insertText(text, anchor);
}

} // namespace

void AnswerBox::addLine(QTextEdit *box, const QColor &colour, const QString &text,
                        const MatchLinks &links)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    // Only links that lead somewhere: none back from the first question, none on from the last.
    if (links.newer)
        addLink(cursor, format, QStringLiteral("[上一道]"), kNewerMatchLink);
    if (links.older)
        addLink(cursor, format, QStringLiteral("[下一道]"), kOlderMatchLink);
    cursor.insertBlock(cursor.blockFormat(), format);
}

namespace {

void addLines(QTextEdit *box, const QList<AnswerLine> &lines,
              const AnswerBox::MatchLinks &links = {})
{
    for (const AnswerLine &line : lines)
        AnswerBox::addLine(box, QColor::fromRgb(line.rgb), line.text,
                           line.steps ? links : AnswerBox::MatchLinks{});
}

} // namespace

void AnswerBox::showQuestion(QTextEdit *box, const Question &question)
{
    addLines(box, AnswerLines::forQuestion(question));
}

void AnswerBox::showResult(QTextEdit *box, const Question &question, const LookupResult &result,
                           qsizetype position, const MatchLinks &links)
{
    addLines(box, AnswerLines::forResult(question, result, position), links);
}

void AnswerBox::showGuidance(QTextEdit *box)
{
    addLines(box, AnswerLines::guidance());
}

void AnswerBox::showNothingFound(QTextEdit *box, const LookupResult &result)
{
    addLines(box, AnswerLines::forNothingFound(result));
}
