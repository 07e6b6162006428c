#include "search/MisreadQuestion.h"

#include "search/Lookalikes.h"
#include "search/LooseMatcher.h"
#include "search/PasteExplanation.h"
#include "search/QuestionTable.h"

#include <algorithm>
#include <vector>

namespace {

// The unchanged stretch a question is placed by. Two misread characters leave one of six
// units in a question of twenty; shorter ones are placed when their misreads fall apart.
constexpr qsizetype kPiece = 6;
// A piece that more questions hold than this is a phrase of many ("下列说法正确的是").
constexpr qsizetype kMostRowsPerPiece = 16;
// The question stands near the top of a picture: its first units are searched, this many.
constexpr qsizetype kSearched = 160;
// Placements compared unit by unit, at most.
constexpr std::size_t kMostPlacements = 64;

struct Placement {
    qsizetype row;
    qsizetype at;
};

// How a unit of the paste compares with the question's unit at its place.
enum class Unit {
    Same,
    Misread, // a look-alike, or the Latin letters I and l, which most faces draw alike
    Unsure,  // any other character: a misreading only if the picture shows the question's one
    Other,
};

// With `checking` (a picture whose glyphs can be compared), a character that no look-alike rule
// allows but that changes no number, negation or opposite is left for the picture to settle.
Unit compareUnit(QChar own, QChar copied, bool checking)
{
    if (own == copied)
        return Unit::Same;
    const auto il = [](QChar c) { return c == u'i' || c == u'l'; };
    if (Lookalikes::canBeMisread(own.unicode(), copied.unicode()) || (il(own) && il(copied)))
        return Unit::Misread;
    if (checking && Lookalikes::mayBeCheckedMisread(own.unicode(), copied.unicode()))
        return Unit::Unsure;
    return Unit::Other;
}

// The units of the paste's stretch that the picture must settle: their places in `copied`,
// whose unit `skipped` (-1: none) is a stray one read into the question.
QList<qsizetype> unsureUnits(QStringView question, QStringView copied, qsizetype skipped)
{
    QList<qsizetype> unsure;
    for (qsizetype k = 0; k < question.size(); ++k) {
        const qsizetype at = skipped >= 0 && k >= skipped ? k + 1 : k;
        if (compareUnit(question[k], copied[at], true) == Unit::Unsure)
            unsure.append(at);
    }
    return unsure;
}

// How many units of the question differ from the paste's stretch, or -1 when one of them is
// no misreading (see Lookalikes).
qsizetype misreads(QStringView question, QStringView copied, bool checking)
{
    qsizetype wrong = 0;
    for (qsizetype k = 0; k < question.size(); ++k) {
        const Unit unit = compareUnit(question[k], copied[k], checking);
        if (unit == Unit::Same)
            continue;
        if (unit == Unit::Other)
            return -1;
        ++wrong;
    }
    return wrong;
}

// The same for a stretch one unit longer: the recogniser now and then reads a stray character
// into a line ("网信和部门"). That unit counts as one misreading; it must stand inside the
// question, be Chinese and change nothing (a negation, a number). `extra` is set to its place.
qsizetype misreadsWithExtra(QStringView question, QStringView copied, bool checking,
                            qsizetype *extra)
{
    const qsizetype n = question.size();
    // before[k]: misreads of question[0, k) against copied[0, k); after[k]: of question[k, n)
    // against copied[k + 1, n + 1); -1 once one is no misreading.
    std::vector<qsizetype> before(std::size_t(n) + 1, 0);
    std::vector<qsizetype> after(std::size_t(n) + 1, 0);
    const auto add = [checking](qsizetype sum, QChar a, QChar b) {
        if (sum < 0)
            return sum;
        const Unit unit = compareUnit(a, b, checking);
        if (unit == Unit::Same)
            return sum;
        return unit == Unit::Other ? -1 : sum + 1;
    };
    for (qsizetype k = 0; k < n; ++k)
        before[k + 1] = add(before[k], question[k], copied[k]);
    for (qsizetype k = n - 1; k >= 0; --k)
        after[k] = add(after[k + 1], question[k], copied[k + 1]);
    qsizetype best = -1;
    for (qsizetype k = 1; k < n; ++k) {
        const char16_t u = copied[k].unicode();
        if (before[k] < 0 || after[k] < 0 || !QChar(u).isLetter() || u < 0x2E80 ||
            Lookalikes::changesWhatFollows(u))
            continue;
        const qsizetype wrong = before[k] + after[k] + 1;
        if (best < 0 || wrong < best) {
            best = wrong;
            *extra = k;
        }
    }
    return best;
}

qsizetype allowedMisreads(qsizetype length)
{
    using M = LooseMatcher;
    if (length < M::kMinimumSimilarWhole)
        return 0;
    return qMin(M::kMostWrongCharacters,
                qMax<qsizetype>(1, length / M::kCharactersPerWrongOneWhole));
}

std::vector<Placement> placements(const BigramIndex &index, QStringView loose)
{
    std::vector<Placement> placed;
    QString scratch;
    const qsizetype searched = qMin(loose.size(), kSearched);
    for (qsizetype p = 0; p + kPiece <= searched; ++p) {
        const QStringView piece = loose.mid(p, kPiece);
        if (index.countRows(piece, kMostRowsPerPiece + 1) > kMostRowsPerPiece)
            continue;
        for (qsizetype row = index.findLast(piece); row >= 0;
             row = index.findLastBefore(piece, row)) {
            const QStringView text = index.text(row, scratch);
            for (qsizetype in = text.indexOf(piece); in >= 0; in = text.indexOf(piece, in + 1)) {
                const Placement place{row, p - in};
                if (place.at < 0 || place.at + text.size() > loose.size())
                    continue;
                const bool known = std::any_of(placed.begin(), placed.end(), [&](const auto &q) {
                    return q.row == place.row && q.at == place.at;
                });
                if (known)
                    continue;
                if (placed.size() == kMostPlacements)
                    return {};
                placed.push_back(place);
            }
        }
    }
    return placed;
}

} // namespace

MisreadQuestion::Found MisreadQuestion::explain(const QuestionTable &table, const PastedText &paste,
                                                const GlyphCheck &check)
{
    if (!paste.traced)
        return {};
    const bool checking = bool(check);
    const BigramIndex &index = table.looseMatcher().index();
    struct Near {
        Placement place;
        qsizetype wrong;
        QString text;
        qsizetype length; // of the paste's stretch: the text's, or one more
        qsizetype extra;  // where in the stretch the extra unit stands, or -1
    };
    std::vector<Near> near;
    QString scratch;
    const QStringView loose = paste.loose;
    for (const Placement &place : placements(index, loose)) {
        const QStringView text = index.text(place.row, scratch);
        const qsizetype n = text.size();
        const qsizetype allowed = allowedMisreads(n);
        const qsizetype wrong = misreads(text, loose.mid(place.at, n), checking);
        if (wrong > 0 && wrong <= allowed + 1)
            near.push_back({place, wrong, text.toString(), n, -1});
        if (wrong >= 0)
            continue;
        // The same question with a stray unit read into it, the piece before or after it.
        for (const qsizetype at : {place.at, place.at - 1}) {
            qsizetype extra = -1;
            if (at < 0 || at + n + 1 > loose.size())
                continue;
            const qsizetype w = misreadsWithExtra(text, loose.mid(at, n + 1), checking, &extra);
            if (w > 0 && w <= allowed + 1)
                near.push_back({{place.row, at}, w, text.toString(), n + 1, extra});
        }
    }
    if (near.empty())
        return {};
    const auto best = std::min_element(
        near.begin(), near.end(), [](const auto &a, const auto &b) { return a.wrong < b.wrong; });
    if (best->wrong > allowedMisreads(best->text.size()))
        return {};
    // Another text about as close: either question may be the one photographed. Characters the
    // picture would have to settle count here as misread, whether it would or not: a question
    // one such character away from the one chosen is another question the picture may show.
    const Near chosen = *best;
    for (const Near &other : near) {
        if (other.wrong <= chosen.wrong + 1 && other.text != chosen.text)
            return {};
    }
    // The rows holding that text, placed there: their options choose, those standing as read
    // and in their own order first, as for a question found whole. The question itself was not
    // read as it is, so its options are taken only as read or misread by look-alikes: one
    // character of an option read as any other the recogniser makes is allowed only beside a
    // question that stands as it is, which says which question the picture shows.
    QList<qsizetype> explained;
    QList<qsizetype> asRead;
    QList<qsizetype> inOrder;
    for (const Near &n : near) {
        if (n.text != chosen.text || n.place.at != chosen.place.at || n.length != chosen.length)
            continue;
        bool ordered = false;
        bool misreadOptions = false;
        if (explained.contains(n.place.row) ||
            !PasteExplanation::accountsFor(paste, n.place.at, n.length, table.row(n.place.row),
                                           PasteSource::Picture, &ordered, &misreadOptions))
            continue;
        explained.append(n.place.row);
        if (!misreadOptions)
            asRead.append(n.place.row);
        if (ordered && !misreadOptions)
            inOrder.append(n.place.row);
    }
    if (!asRead.isEmpty())
        explained = asRead;
    if (!inOrder.isEmpty())
        explained = inOrder;
    std::sort(explained.begin(), explained.end(), std::greater<>());
    if (explained.isEmpty())
        return {};
    const QStringView stretch = loose.mid(chosen.place.at, chosen.length);
    // Last, the picture: each character no look-alike rule allows must be drawn as the
    // question's one. It renders glyphs, so it is asked only of the question about to be shown.
    if (checking) {
        for (const qsizetype at : unsureUnits(chosen.text, stretch, chosen.extra)) {
            const qsizetype k = chosen.extra >= 0 && at > chosen.extra ? at - 1 : at;
            if (!check(paste.sources[chosen.place.at + at], chosen.text[k].unicode()))
                return explain(table, paste);
        }
    }
    // Shown beside the question with its misread characters marked: the stray unit left out.
    QString copied = stretch.toString();
    if (chosen.extra >= 0)
        copied.remove(chosen.extra, 1);
    return {explained, copied, chosen.text};
}
