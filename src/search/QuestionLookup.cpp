#include "search/QuestionLookup.h"

#include "search/AnswerBlanks.h"
#include "search/BankOptions.h"
#include "search/LooseText.h"
#include "search/MisreadQuestion.h"
#include "search/PasteExplanation.h"
#include "search/QuestionBlock.h"
#include "search/QuestionTable.h"
#include "search/TextFold.h"
#include "search/UnheldPlacements.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace {

// Questions holding one stem that are compared by their options, at most.
constexpr qsizetype kMostRowsCompared = 64;
// A stem shorter than this in loose form is no question: "3、是" must not find every question
// holding 是.
constexpr qsizetype kShortestStem = 4;
// Room in a block for the page's number, labels, score and the options after the stem.
constexpr qsizetype kBlockSlack = 4096;
constexpr qsizetype kLongestInput = 100'000;

// Every row holding the fragment, last first, at most kMostRowsCompared.
QList<qsizetype> rowsHolding(const BigramIndex &index, QStringView fragment, qsizetype last,
                             BigramIndex::Anchor anchor = BigramIndex::Anchor::Anywhere)
{
    QList<qsizetype> rows;
    for (qsizetype row = last; row >= 0 && rows.size() < kMostRowsCompared;
         row = index.findLastBefore(fragment, row, anchor))
        rows.append(row);
    return rows;
}

// How many of the block's options are the row's, in loose form. A page may cut the row's
// options where the bank's text has a punctuation mark ("…管理制度，同时开展安全培训" as two),
// so a block's option must stand in the row's options from the start of one of the row's options
// or such a mark to the end of one; and a row's option that the block shows a part of it must
// show whole: "绝密、机密" for "绝密、机密、秘密" is another option, and so are "2" for 12 and
// "412" across "64;128".
qsizetype sharedOptions(const QStringList &looseOptions, const QString &rowOptions)
{
    QString joined;
    // edge[i], the gap before joined[i]: 2 where one of the row's options begins (or the last
    // ends), 1 where a punctuation mark stands inside one, 0 elsewhere.
    std::vector<char> edge;
    std::vector<qsizetype> owner; // which of the row's options each unit is in
    QList<qsizetype> sources;
    qsizetype count = 0;
    for (const QString &text : bankOptionTexts(rowOptions)) {
        const QString loose = looseTextByCharacter(text, &sources);
        if (loose.isEmpty() || sources.size() != loose.size())
            continue;
        for (qsizetype k = 0; k < loose.size(); ++k) {
            char gap = 2;
            if (k > 0) {
                const QStringView between =
                    QStringView(text).mid(sources[k - 1] + 1, sources[k] - sources[k - 1] - 1);
                gap =
                    std::any_of(between.begin(), between.end(), [](QChar c) { return c.isPunct(); })
                        ? 1
                        : 0;
            }
            edge.push_back(gap);
            owner.push_back(count);
            joined += loose[k];
        }
        ++count;
    }
    edge.push_back(2);
    std::vector<bool> covered(std::size_t(joined.size()), false);
    qsizetype shared = 0;
    for (const QString &text : looseOptions) {
        if (text.isEmpty())
            continue;
        for (qsizetype from = joined.indexOf(text); from >= 0;
             from = joined.indexOf(text, from + 1)) {
            const qsizetype to = from + text.size();
            if (edge[std::size_t(from)] && edge[std::size_t(to)]) {
                std::fill(covered.begin() + from, covered.begin() + to, true);
                ++shared;
                break;
            }
        }
    }
    // A row's option the block shows only a part of.
    for (qsizetype k = 0; k + 1 < joined.size(); ++k) {
        if (owner[std::size_t(k)] == owner[std::size_t(k + 1)] &&
            covered[std::size_t(k)] != covered[std::size_t(k + 1)])
            return 0;
    }
    return shared;
}

// The rows the block's options point to among those holding its stem, last first (more than
// one when they fit equally well); none when the block's options belong to none of them.
QList<qsizetype> chooseByOptions(const QuestionTable &table, const QList<qsizetype> &rows,
                                 const QStringList &options, bool *chose)
{
    *chose = false;
    if (rows.isEmpty())
        return {};
    // 正确 / 错误 and the like are how pages show any true-or-false question, whatever the bank
    // stores for it: they tell no two questions apart.
    static const QStringList kTrueOrFalse = {
        QStringLiteral("正确"), QStringLiteral("错误"), QStringLiteral("对"),
        QStringLiteral("错"),   QStringLiteral("是"),   QStringLiteral("否"),
        QStringLiteral("√"),    QStringLiteral("×"),    QStringLiteral("x"),
        QStringLiteral("t"),    QStringLiteral("f"),    QStringLiteral("true"),
        QStringLiteral("false")};
    QStringList looseOptions;
    for (const QString &option : options) {
        const QString loose = looseText(option);
        if (!kTrueOrFalse.contains(loose))
            looseOptions.append(loose);
    }
    if (looseOptions.isEmpty())
        return {rows.front()};
    *chose = true;
    QList<qsizetype> best;
    qsizetype bestShared = -1;
    for (const qsizetype row : rows) {
        const qsizetype shared = sharedOptions(looseOptions, table.row(row).options);
        if (shared > bestShared)
            best.clear();
        if (shared >= bestShared) {
            best.append(row);
            bestShared = shared;
        }
    }
    // A bank question without options (a true-or-false one, say) cannot be told apart by them;
    // one that lacks any of the copied options is a different question: the page shows an option
    // the bank's question does not have ("33" where it has 32, "3DES" where it has DES).
    const qsizetype wanted = std::count_if(looseOptions.begin(), looseOptions.end(),
                                           [](const QString &o) { return !o.isEmpty(); });
    best.removeIf(
        [&](qsizetype row) { return bestShared < wanted && !table.row(row).options.isEmpty(); });
    return best;
}

// The count, and what to step through, for the pass that found the row.
void setMatches(const BigramIndex &index, const QString &key, BigramIndex::Anchor anchor,
                bool loose, LookupResult *result)
{
    result->matches = index.countRows(key, LookupResult::kMostCounted + 1, anchor);
    result->key = key;
    result->keyIsLoose = loose;
    result->anchor = anchor;
}

// The rows the options chose, the first one shown.
void setChosen(const QList<qsizetype> &chosen, LookupResult *result)
{
    result->row = chosen.front();
    result->matches = chosen.size();
    if (chosen.size() > 1)
        result->rows = chosen;
}

// A question found by its literal text may share it with questions whose brackets, blanks or
// punctuation differ ("下列属于我国法定节假日的是（ ）。" and "…的是( )。"): they are counted
// too, and the one found literally is shown first.
void countLooseTwins(const QuestionTable &table, const QString &folded, LookupResult *result)
{
    const QString loose = looseText(folded);
    if (loose.size() < kShortestStem)
        return;
    const BigramIndex &index = table.looseMatcher().index();
    const qsizetype count = index.countRows(loose, LookupResult::kMostCounted + 1);
    if (count <= result->matches)
        return;
    result->matches = count;
    if (count > kMostRowsCompared) {
        result->key = loose;
        result->keyIsLoose = true;
        return;
    }
    QList<qsizetype> rows = {result->row};
    for (qsizetype row = index.findLast(loose); row >= 0; row = index.findLastBefore(loose, row)) {
        if (row != result->row)
            rows.append(row);
    }
    result->rows = rows;
}

// Longer pastes are not accounted for: a block of a question with its options and the page's
// decorations is a few times the question.
qsizetype longestExplained(const QuestionTable &table)
{
    return 4 * table.index().maxLength() + kBlockSlack;
}

// How many units that no decoration is made of stand in each stretch of a loose paste.
class OtherWords {
public:
    explicit OtherWords(QStringView loose) : m_before(std::size_t(loose.size()) + 1, 0)
    {
        for (qsizetype i = 0; i < loose.size(); ++i)
            m_before[i + 1] = m_before[i] + PasteExplanation::holdsOtherWords(loose.mid(i, 1));
    }
    qsizetype in(qsizetype from, qsizetype to) const { return m_before[to] - m_before[from]; }
    qsizetype outside(qsizetype from, qsizetype to) const { return m_before.back() - in(from, to); }

private:
    std::vector<qsizetype> m_before;
};

// The placed questions, longest first, that no longer one kept before holds with other words
// around them, at most most + 1. With confirmEach, a placement is kept only once compared with
// the paste unit by unit; without, as the hashes place it.
QList<WholeQuestionIndex::Placement>
keptPlacements(const WholeQuestionIndex &index, QStringView loose, const OtherWords &others,
               const std::vector<WholeQuestionIndex::Placement> &sorted, qsizetype most,
               bool confirmEach)
{
    // The longest kept placements hold nearly all the others that are held at all; one held
    // by none of them costs only its options' length (see mayAccountFor).
    constexpr qsizetype kHolders = 16;
    QList<WholeQuestionIndex::Placement> kept;
    QString scratch;
    for (const auto &p : sorted) {
        const qsizetype end = p.at + p.length;
        const auto holders = kept.begin() + std::min(kept.size(), kHolders);
        const bool inside = std::any_of(kept.begin(), holders, [&](const auto &q) {
            return q.length > p.length && q.at <= p.at && end <= q.at + q.length &&
                   (others.in(q.at, p.at) > 0 || others.in(end, q.at + q.length) > 0);
        });
        if (inside || (confirmEach && !index.confirms(loose, p, scratch)))
            continue;
        kept.append(p);
        if (kept.size() > most)
            break;
    }
    return kept;
}

// The placed questions that no longer one holds with other words around them: those leave
// the longer one's words unaccounted for, whatever else the paste holds. Only these are
// compared with the paste unit by unit; none when there are more than `most`.
QList<WholeQuestionIndex::Placement> outermost(const WholeQuestionIndex &index, QStringView loose,
                                               const OtherWords &others,
                                               std::vector<WholeQuestionIndex::Placement> &placed,
                                               qsizetype most)
{
    std::sort(placed.begin(), placed.end(),
              [](const auto &a, const auto &b) { return a.length > b.length; });
    // A hash hardly ever places a question where it is not: the placements kept as placed are
    // compared together, their texts fetched from memory at once. Only when one of them is not
    // there are they taken again, each compared as it comes, which keeps the same ones then.
    QList<WholeQuestionIndex::Placement> kept =
        keptPlacements(index, loose, others, placed, most, false);
    QString scratch;
    if (!index.confirmsAll(loose, kept, scratch))
        kept = keptPlacements(index, loose, others, placed, most, true);
    if (kept.size() > most)
        return {};
    return kept;
}

// Whether the row's options and answer are long enough to account for the words around it at
// all (twice over: a page may show the chosen option again in its answer line). Most questions
// placed in a long paste are not, and are turned down before their options are taken apart.
bool mayAccountFor(const QuestionTable &table, const OtherWords &others,
                   const WholeQuestionIndex::Placement &p)
{
    return others.outside(p.at, p.at + p.length) <=
           2 * (looseText(table.options(p.row)).size() + looseText(table.answer(p.row)).size());
}

// The questions the paste is, and nothing else (see PasteExplanation); the longest question
// first, the newest first among equally long ones. Questions with the same loose text whose
// options the paste does not show stay in: only the paste's own options tell them apart.
bool explainPaste(const QuestionTable &table, QStringView fragment, PasteSource source,
                  const GlyphCheck &check, LookupResult *result)
{
    // Questions the paste holds whole, at most; a question is often a phrase of a longer one.
    constexpr qsizetype kMostPlaced = 16384;
    // A paste that holds more questions whole than this, none inside another, is a list of
    // them, not one.
    constexpr qsizetype kMostCandidates = 256;
    if (fragment.size() > longestExplained(table))
        return false;
    const PastedText paste(fragment);
    if (!paste.traced || paste.loose.size() < kShortestStem)
        return false;
    std::vector<WholeQuestionIndex::Placement> placed;
    UnheldPlacements unheld(table.wholeQuestions(), paste.loose);
    bool list = false;
    const bool complete =
        table.wholeQuestions().find(paste.loose, kMostPlaced, placed, [&](qsizetype upTo) {
            return list = unheld.moreThan(placed, upTo, kMostCandidates);
        });
    // More questions than a block holds stand apart from one another in the paste: a list,
    // whatever the rest of it holds (outermost() would keep them all, and turn it down).
    if (list || !complete || placed.empty())
        return false;
    const OtherWords others(paste.loose);
    const QList<WholeQuestionIndex::Placement> candidates =
        outermost(table.wholeQuestions(), paste.loose, others, placed, kMostCandidates);
    QList<WholeQuestionIndex::Placement> explained;
    QList<WholeQuestionIndex::Placement> inOrder;
    QList<WholeQuestionIndex::Placement> asRead;
    for (const WholeQuestionIndex::Placement &p : candidates) {
        const bool seen = std::any_of(explained.begin(), explained.end(),
                                      [&](const auto &e) { return e.row == p.row; });
        if (seen)
            continue;
        if (!mayAccountFor(table, others, p))
            continue;
        const Question row = table.row(p.row);
        bool ordered = false;
        bool misread = false;
        if (!PasteExplanation::accountsFor(paste, p.at, p.length, row, source, &ordered, &misread,
                                           &table.looseMatcher().index(), check))
            continue;
        explained.append(p);
        if (ordered)
            inOrder.append(p);
        if (!misread)
            asRead.append(p);
    }
    if (explained.isEmpty())
        return false;
    // Questions sharing a stem differ in their options: one whose options stand in the picture
    // as they are is the question, not one whose options it shows only as misread.
    if (!asRead.isEmpty() && asRead.size() < explained.size()) {
        explained = asRead;
        inOrder.removeIf([&](const auto &p) {
            return std::none_of(asRead.begin(), asRead.end(),
                                [&](const auto &a) { return a.row == p.row; });
        });
    }
    // Two rows may hold the same options in other orders, each with the letter of its own
    // order as the answer: the page's order says whose letters the page shows.
    if (!inOrder.isEmpty())
        explained = inOrder;
    std::sort(explained.begin(), explained.end(), [](const auto &a, const auto &b) {
        return a.length != b.length ? a.length > b.length : a.row > b.row;
    });
    QList<qsizetype> rows;
    for (const auto &p : explained)
        rows.append(p.row);
    const auto &shown = explained.front();
    QString scratch;
    // Nothing but the question and the page's decorations: the paste may as well be a part of
    // a longer question that holds this one, and those are counted too.
    if (PasteExplanation::accountsFor(paste, shown.at, shown.length, Question{}, source)) {
        const BigramIndex &loose = table.looseMatcher().index();
        const QString text = loose.text(shown.row, scratch).toString();
        for (const qsizetype row : rowsHolding(loose, text, loose.findLast(text))) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    setChosen(rows, result);
    const bool literal = paste.folded.contains(table.index().text(shown.row, scratch));
    result->kind = literal ? LookupResult::Kind::Exact : LookupResult::Kind::Loose;
    // Found as typed but not by the literal pass: something stood around the question, if only
    // a no-break space, and the note says so.
    result->fromBlock = literal || shown.length < paste.loose.size();
    return true;
}

// A picture's reading whose question was misread in a character or two (see MisreadQuestion):
// found by look-alikes, and marked so.
bool explainMisreadPicture(const QuestionTable &table, QStringView fragment,
                           const GlyphCheck &check, LookupResult *result)
{
    if (fragment.size() > longestExplained(table))
        return false;
    const PastedText paste(fragment);
    if (paste.loose.size() < kShortestStem)
        return false;
    const MisreadQuestion::Found found = MisreadQuestion::explain(table, paste, check);
    if (found.rows.isEmpty())
        return false;
    setChosen(found.rows, result);
    result->kind = LookupResult::Kind::Similar;
    result->fromBlock = found.copied.size() < paste.loose.size();
    result->copied = found.copied;
    result->stretch = found.stretch;
    return true;
}

// A piece of a question whose answer blank the page draws in brackets of its own ("依照( )追究"
// for the bank's "依照(    )追究"): found wherever it stands, as a copy as typed is, and counted
// so, but marked, as its text is not the bank's. The loose pass drops brackets and blanks, and
// ties short pieces to a question's start; the blank, kept here, shows where the piece stands.
bool findWithAnyBlanks(const QuestionTable &table, const QString &folded, LookupResult *result)
{
    if (!AnswerBlanks::holdsAny(folded) || looseText(folded).size() < kShortestStem)
        return false;
    const QString key = AnswerBlanks::uniform(folded);
    constexpr auto anchor = BigramIndex::Anchor::AnywhereAnyBlanks;
    const qsizetype row = table.index().findLast(key, anchor);
    if (row < 0)
        return false;
    *result = LookupResult{};
    result->row = row;
    result->kind = LookupResult::Kind::Loose;
    setMatches(table.index(), key, anchor, false, result);
    return true;
}

// The stem comes first in a block, so a paste far longer than any question is read only as far
// as a stem and its first options can reach: a pasted book is not parsed on each change.
qsizetype blockReach(const QuestionTable &table)
{
    return 2 * table.index().maxLength() + kBlockSlack;
}

} // namespace

qsizetype QuestionLookup::olderMatch(const QuestionTable &table, const LookupResult &result,
                                     qsizetype row)
{
    if (!result.rows.isEmpty()) {
        const qsizetype at = result.rows.indexOf(row);
        return at >= 0 && at + 1 < result.rows.size() ? result.rows[at + 1] : -1;
    }
    if (result.key.isEmpty() || row <= 0)
        return -1;
    const BigramIndex &index = result.keyIsLoose ? table.looseMatcher().index() : table.index();
    return index.findLastBefore(result.key, row, result.anchor);
}

qsizetype QuestionLookup::longestInput(const QuestionTable &table)
{
    return qMax(kLongestInput, blockReach(table));
}

LookupResult QuestionLookup::run(const QuestionTable &table, const QString &fragment,
                                 PasteSource source, const GlyphCheck &check)
{
    LookupResult result;
    if (fragment.isEmpty() || fragment.size() > longestInput(table))
        return result;
    const QString folded = foldText(fragment);
    result.row = table.index().findLast(folded);
    if (result.found()) {
        setMatches(table.index(), folded, BigramIndex::Anchor::Anywhere, false, &result);
        countLooseTwins(table, folded, &result);
        return result;
    }
    // Only a picture's glyphs can say which character a reading stands for.
    const GlyphCheck &glyphs = source == PasteSource::Picture ? check : GlyphCheck();
    if (explainPaste(table, fragment, source, glyphs, &result))
        return result;
    if (source == PasteSource::Picture && explainMisreadPicture(table, fragment, glyphs, &result))
        return result;

    const QuestionBlock block = QuestionBlock::read(QStringView(fragment).left(blockReach(table)));
    const QString &stem = block.stem();
    result.fromBlock = block.changed();
    const LooseMatcher &matcher = table.looseMatcher();
    if (result.fromBlock && looseText(stem).size() >= kShortestStem) {
        const QString foldedStem = foldText(stem);
        if (table.index().findLast(foldedStem) >= 0) {
            // The stem as copied, and the questions holding it in loose form.
            const QString looseStem = looseText(foldedStem);
            bool chose = false;
            const QList<qsizetype> chosen = chooseByOptions(
                table, rowsHolding(matcher.index(), looseStem, matcher.index().findLast(looseStem)),
                block.options(), &chose);
            if (chosen.isEmpty())
                return result;
            if (chose) {
                setChosen(chosen, &result);
            } else {
                result.row = chosen.front();
                setMatches(matcher.index(), looseStem, BigramIndex::Anchor::Anywhere, true,
                           &result);
            }
            QString scratch;
            if (!table.index().text(result.row, scratch).contains(foldedStem))
                result.kind = LookupResult::Kind::Loose;
            return result;
        }
    }

    // Not as typed: try the stem again without what copying from a page changes.
    const LooseMatcher::Match m = matcher.findLast(stem);
    if (m.row < 0) {
        findWithAnyBlanks(table, folded, &result);
        return result;
    }
    const QString held = m.pass == LooseMatcher::Pass::Similar ? m.stretch : looseFragment(stem);
    // Short loose fragments stand only at a question's start (see LooseMatcher).
    const auto anchor = held.size() < LooseMatcher::kMinimumAnywhere
                            ? BigramIndex::Anchor::Start
                            : BigramIndex::Anchor::Anywhere;
    bool chose = false;
    const QList<qsizetype> chosen = chooseByOptions(
        table, rowsHolding(matcher.index(), held, m.row, anchor), block.options(), &chose);
    if (chosen.isEmpty())
        return result;
    if (chose)
        setChosen(chosen, &result);
    else {
        result.row = chosen.front();
        setMatches(matcher.index(), held, anchor, true, &result);
    }
    result.kind = m.pass == LooseMatcher::Pass::Similar ? LookupResult::Kind::Similar
                                                        : LookupResult::Kind::Loose;
    result.copied = m.copied;
    result.stretch = m.stretch;
    return result;
}
