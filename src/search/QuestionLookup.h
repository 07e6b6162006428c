#pragma once

#include "base/GlyphCheck.h"
#include "search/BigramIndex.h"
#include "search/PastedText.h"

#include <QList>
#include <QString>

class QuestionTable;

// How a lookup found its row.
struct LookupResult {
    enum class Kind { Exact, Loose, Similar };

    qsizetype row = -1;
    Kind kind = Kind::Exact;
    // The stem was taken out of a copied block (number, labels, score or options around it).
    bool fromBlock = false;
    // Found through the text the page shows, its hidden characters left out (see PastedLookup).
    bool fromPageText = false;
    // Nothing found, and the paste bears the marks of a page that spoils copying.
    bool copyHidesText = false;
    // For Kind::Similar: the stem's loose form, and the stretch of the row's loose text it was
    // taken for; they differ exactly in the misread characters.
    QString copied;
    QString stretch;

    // How many questions hold what the finding pass searched for, counted no further than
    // kMostCounted + 1 (shown as "1000+"): more than one tells the user to copy more. 1 when
    // the block's options chose among them.
    qsizetype matches = 0;
    // What that pass searched for, and in which texts, to step to the other questions.
    QString key;
    bool keyIsLoose = false;
    BigramIndex::Anchor anchor = BigramIndex::Anchor::Anywhere;

    // The questions counted, when the lookup listed them (questions sharing a stem, compared in
    // loose form, or those the block's options fit equally well): the one shown first, the
    // others in the order stepping reaches them. Empty when stepping follows `key`.
    QList<qsizetype> rows;

    static constexpr qsizetype kMostCounted = 1000;

    bool found() const { return row >= 0; }
    bool moreThanCounted() const { return matches > kMostCounted; }
};

// The whole lookup of one fragment: the text as typed first; when no question holds it, the
// questions that the paste holds whole with nothing else around them but their own options
// and a page's decorations (see PasteExplanation); then the stem of the block it may be (see
// QuestionBlock), and the tolerant passes on that stem (see LooseMatcher). When the block has
// options and several questions hold the stem, the options choose; a question whose options
// share none of the block's is another question and gets no answer. Questions whose text is
// the same in loose form are counted together, however the one found was found.
namespace QuestionLookup {

// Inputs longer than this are not looked up: they are far longer than any question of the
// table, and a paste of a whole book gets the guidance at once rather than a long search.
// 100,000 characters, or more when the table holds questions of half that length.
qsizetype longestInput(const QuestionTable &table);
// `check`, for a picture's reading: the picture may show that a character the recogniser read
// is the bank's one after all, where no look-alike rule allows it (see MisreadQuestion and
// PasteExplanation); indices into `fragment`. A question found only so is Kind::Similar, its
// misread characters in `copied`; one whose option needed it is marked as for any misread option.
LookupResult run(const QuestionTable &table, const QString &fragment,
                 PasteSource source = PasteSource::Typed, const GlyphCheck &check = {});
// The question after `row` in the result's set: the next one listed, or else the next older
// one that holds what the result's pass searched for; -1 when there is none or the options had
// chosen one.
qsizetype olderMatch(const QuestionTable &table, const LookupResult &result, qsizetype row);

} // namespace QuestionLookup
