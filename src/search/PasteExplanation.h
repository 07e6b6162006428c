#pragma once

#include "base/GlyphCheck.h"
#include "search/PastedText.h"
#include "search/Question.h"

class BigramIndex;

// Whether a paste is one bank question and nothing else: the question's whole text stands in it
// (found by WholeQuestionIndex), and everything else in it is accounted for, by the row's own
// options (in any order, lettering and layout) and answer, or by what exam pages put around any
// question: its number, option letters, radio and check marks, type labels, scores, headings,
// answer lines, the words of a true-or-false choice; and for a picture the recogniser's stray
// marks (short runs of Latin letters, digits and symbols). Any Chinese text left over means the
// paste is another question, or more than one, and the question found is not its answer:
//
//     3、【单选题】国家秘密的密级分为(  )三级。（2分）      <- the row's text, its number, label
//     ○ A. 绝密、机密、秘密   ○ B. 绝密、秘密、内部         <- and score; its options
//
// A digit or Latin letter glued to the question's text ("2016年" around "年…") is part of
// another question's words, and so is a number after the question that is no score: an option
// the page shows as "D. 40" where the row has 50 is another question.
namespace PasteExplanation {

// With optionsInOrder, also whether the paste shows at least two of the row's options in the
// row's own order, so that the page's letters are the row's; with misreadOptions, whether an
// option was taken as the recogniser misread it (a picture's paste only). With bankPairs (the
// loose texts' pair index), one option of a picture may hold one character read as another
// that is no look-alike, when it makes no pair the bank's question texts hold: one the
// recogniser was seen to make of the bank's, or, with a check of the picture, one the picture
// shows to be the bank's character (see Lookalikes::mayBeCheckedMisread).
bool accountsFor(const PastedText &paste, qsizetype at, qsizetype length, const Question &row,
                 PasteSource source, bool *optionsInOrder = nullptr, bool *misreadOptions = nullptr,
                 const BigramIndex *bankPairs = nullptr, const GlyphCheck &check = {});
// Whether the loose text holds an ideograph that no decoration is made of: a question that
// stands in a paste only inside a longer one with such text around it is never the answer.
bool holdsOtherWords(QStringView loose);

} // namespace PasteExplanation
