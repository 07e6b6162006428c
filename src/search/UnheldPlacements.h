#pragma once

#include "search/WholeQuestionIndex.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// Counts, while the whole-question index is still probing a paste, the questions placed in it
// that no longer placement holds (none starts before one and ends at or after its end, none at
// the same place is longer). Such a question is never inside another, so each one confirmed is
// a question the paste holds apart from all others: past a block's few, the paste is a list of
// questions, and probing the rest of it can change nothing.
class UnheldPlacements {
public:
    UnheldPlacements(const WholeQuestionIndex &index, QStringView looseText);

    // Takes the placements made at positions before `upTo` (placed in the order of positions,
    // as the index makes them); true once more than `most` unheld ones are confirmed.
    bool moreThan(const std::vector<WholeQuestionIndex::Placement> &placed, qsizetype upTo,
                  qsizetype most);

private:
    const WholeQuestionIndex &m_index;
    QStringView m_loose;
    std::size_t m_next = 0;       // the first placement not yet taken
    qsizetype m_furthestEnd = -1; // of the placements at the positions taken
    QList<WholeQuestionIndex::Placement> m_unconfirmed;
    qsizetype m_confirmed = 0;
    QString m_scratch;
};
