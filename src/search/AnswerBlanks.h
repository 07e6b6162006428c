#pragma once

#include <QString>
#include <QStringView>

// Pages draw a question's empty answer blank in brackets of their own, whatever the bank stores:
// "( )" or, in the page's HTML, "()" for the bank's "（    ）". In folded text (see TextFold,
// which makes "（" "("), a pair of round brackets with nothing inside but blanks, line breaks
// and invisible format characters is such a blank; underscores are not (they are how a fill-in
// question writes its gap, and a piece ending in them is another phrase).
namespace AnswerBlanks {

// Whether the folded text holds an answer blank.
bool holdsAny(QStringView folded);
// The folded text with every answer blank written "()".
QString uniform(QStringView folded);

} // namespace AnswerBlanks
