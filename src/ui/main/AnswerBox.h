#pragma once

#include <QColor>
#include <QString>

class QTextEdit;
struct Question;
struct LookupResult;

// Draws the answer box: each line in its own colour, added at the end of the box.
namespace AnswerBox {

// The hrefs of the links on the line that counts the questions holding the same text.
inline const QString kNewerMatchLink = QStringLiteral("newer-match");
inline const QString kOlderMatchLink = QStringLiteral("older-match");

// Which of those links lead somewhere from the question shown.
struct MatchLinks {
    bool newer = false;
    bool older = false;
};

void addLine(QTextEdit *box, const QColor &colour, const QString &text,
             const MatchLinks &links = {});
void showQuestion(QTextEdit *box, const Question &question);
// The four lines and, for a question not found as typed, the grey note of how it was found.
void showResult(QTextEdit *box, const Question &question, const LookupResult &result,
                qsizetype position = 1, const MatchLinks &links = {});
void showGuidance(QTextEdit *box);
// The guidance and, for a paste from a page that spoils copying, the grey line that points to
// 截图识题.
void showNothingFound(QTextEdit *box, const LookupResult &result);

} // namespace AnswerBox
