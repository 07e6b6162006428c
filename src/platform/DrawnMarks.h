#pragma once

#include <QList>
#include <QRect>

class QImage;

// What a page draws around its text that is no text: the rules of a table's cells and a card's
// frame, and the radio buttons and check boxes before options. The recogniser reads a radio
// button as 〇, O, 四 or 口 and takes a cell's border for 1, l or 丨, and a misread letter after
// a mark ("四&机密" for "○ A. 机密") then costs the whole option; painted over in the paper's
// grey, they are not read at all.
//
// A mark is told from a character by what no character does: a hollow ring or square about a
// character's size with nothing on its left for half a line, and another of the same size in
// line with it (the options of one question form a column, or a row when they stand on one
// line). A 口 or 〇 inside a sentence has its neighbours close by, and one at the start of a
// line has no twin at the start of another.
namespace DrawnMarks {

// The height of the characters in pixels, from the pieces of ink they are drawn in (rows of
// text are no measure here: a frame's borders join them), or 0 when there is none.
int lineHeight(const QImage &grey);
// The radio buttons and check boxes of a grey picture of dark text on light paper.
QList<QRect> findMarks(const QImage &grey, int lineHeight);
// Paints the marks and the rules over in the paper's grey; returns how many marks it found.
qsizetype blank(QImage &grey);

} // namespace DrawnMarks
