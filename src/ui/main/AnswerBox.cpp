/*
 * Appends coloured lines at the end of a text edit. Each line is its text in its colour, then an
 * optional underlined blue link, then a new paragraph. The show functions get their lines from
 * AnswerLines and add them in order.
 */
#include "ui/main/AnswerBox.h"

#include "data/AnswerLines.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

void AnswerBox::addLine(QTextEdit *box, const QColor &colour, const QString &text,
                        const QString &link)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    if (!link.isEmpty()) {
        // The link copies the line's format, then becomes a blue underlined anchor; every link's
        // href is kNextMatchLink, whatever its text.
        QTextCharFormat anchor = format;
        anchor.setAnchor(true);
        anchor.setAnchorHref(kNextMatchLink);
        anchor.setFontUnderline(true);
        anchor.setForeground(QColor(0x00, 0x00, 0xFF));
        cursor.insertText(link, anchor);
    }
    // A new block in the line's format, so the next line starts on its own paragraph.
    cursor.insertBlock(cursor.blockFormat(), format);
}

namespace {

void addLines(QTextEdit *box, const QList<AnswerLine> &lines)
{
    for (const AnswerLine &line : lines)
        AnswerBox::addLine(box, QColor::fromRgb(line.rgb), line.text, line.link);
}

} // namespace

void AnswerBox::showQuestion(QTextEdit *box, const Question &question)
{
    addLines(box, AnswerLines::forQuestion(question));
}

void AnswerBox::showResult(QTextEdit *box, const Question &question, const LookupResult &result,
                           qsizetype position)
{
    addLines(box, AnswerLines::forResult(question, result, position));
}

void AnswerBox::showGuidance(QTextEdit *box)
{
    addLines(box, AnswerLines::guidance());
}

void AnswerBox::showNothingFound(QTextEdit *box, const LookupResult &result)
{
    addLines(box, AnswerLines::forNothingFound(result));
}
