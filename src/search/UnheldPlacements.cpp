/*
 * Counts unheld placements incrementally across calls. Each call resumes at m_next and carries the
 * furthest end reached so far. A placement is held when a placement at an earlier position had
 * already ended at or beyond its end. Placements found by hash wait unconfirmed and are compared
 * with the paste only once they could push the count past the limit.
 */
#include "search/UnheldPlacements.h"

#include <algorithm>

UnheldPlacements::UnheldPlacements(const WholeQuestionIndex &index, QStringView looseText)
    : m_index(index), m_loose(looseText)
{
}

bool UnheldPlacements::moreThan(const std::vector<WholeQuestionIndex::Placement> &placed,
                                qsizetype upTo, qsizetype most)
{
    while (m_next < placed.size() && placed[m_next].at < upTo) {
        // The placements at one position, all of them: the longest holds the others.
        const qsizetype at = placed[m_next].at;
        std::size_t end = m_next;
        qsizetype longest = 0;
        for (; end < placed.size() && placed[end].at == at; ++end)
            longest = std::max(longest, placed[end].length);
        for (std::size_t i = m_next; i < end; ++i) {
            const auto &p = placed[i];
            // Placed at 0 with length 10, then at 3 with length 5: that one ends at 8 ≤ 10, so it
            // is held and skipped. One at 5 with length 8 ends at 13 and is kept. Equally long
            // ones at one position are all kept.
            if (p.length == longest && m_furthestEnd < at + p.length)
                m_unconfirmed.append(p);
        }
        m_furthestEnd = std::max(m_furthestEnd, at + longest);
        m_next = end;
    }
    // Until the unconfirmed ones could push the count past `most`, the text comparisons are put
    // off.
    if (m_confirmed + m_unconfirmed.size() <= most)
        return false;
    // Compared with the paste together, their texts fetched at once.
    for (const auto &p : m_unconfirmed)
        m_index.prefetchText(p.row);
    for (const auto &p : m_unconfirmed)
        m_confirmed += m_index.confirms(m_loose, p, m_scratch);
    m_unconfirmed.clear();
    return m_confirmed > most;
}
