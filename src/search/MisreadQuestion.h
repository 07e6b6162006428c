#pragma once

#include "base/GlyphCheck.h"
#include "search/PastedText.h"

#include <QList>
#include <QString>

class QuestionTable;

// A picture's reading may hold its question with a character or two misread (宪法 read 完法,
// 和 read 利), so that no bank question stands in it whole and the accounting of the paste
// (see PasteExplanation) finds nothing. Here a question is placed where a stretch of six of
// its loose units stands in the paste unchanged, and compared with the paste unit by unit:
// it is the answer when every unit that differs is a look-alike that changes no number,
// negation or opposite, no more than the similarity pass allows a whole question (one in
// four, two at most), and the row's options and the page's decorations account for all the
// rest, as for a question found whole. Any other question that comes within one more misread
// character with another text makes the reading too uncertain to answer.
//
// With a check of the picture the text was read from, a differing Chinese character that no
// look-alike rule allows may count as misread too (see Lookalikes::mayBeCheckedMisread), within
// the same allowance, once the picture shows the question's character there (储缸区 for 储罐区).
namespace MisreadQuestion {

struct Found {
    // The questions the paste is (the same text in loose form, the paste's options choosing
    // among them); empty when none.
    QList<qsizetype> rows;
    // The paste's stretch taken for the question, and the question's loose text: equally long,
    // they differ in the misread characters.
    QString copied;
    QString stretch;
};

Found explain(const QuestionTable &table, const PastedText &paste, const GlyphCheck &check = {});

} // namespace MisreadQuestion
