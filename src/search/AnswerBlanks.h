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
// The folded text with every answer blank written "()", and without the invisible format
// characters (zero-width spaces and joiners, U+FEFF) that pages put between characters to spoil
// copying: they take no room on the page and change nothing of the question.
QString uniform(QStringView folded);
// Whether the folded text, read as uniform() makes it, holds the piece (already uniform): each
// "()" of the piece stands for an answer blank of the text in any form. Reads the text in place,
// as it is asked of every row a lookup walks.
bool holds(QStringView folded, QStringView piece);

} // namespace AnswerBlanks
