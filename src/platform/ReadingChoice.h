#pragma once

#include "base/GlyphCheck.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QImage;
class TextRecognizer;
struct ReadGlyphs;

// Which reading of a picture goes into the input box. The usual reading is taken whenever the
// lookup finds anything in it. Only when it finds nothing is the picture read the recogniser's
// other ways, in turn: the first of those readings that the lookup finds as read (literally or
// loosely) is taken at once; failing that, the first found by forgiving a look-alike misread,
// which the answer box then marks as such. A reading found as read is the better evidence, so
// one found only by forgiving waits until every other way has had its turn. When no reading
// finds anything, the usual one stays, so the user sees what was read and the guidance.
// On the pictures of bench/ocr no extra reading of a question the bank lacks, or of a bank
// question with its meaning changed, found anything either way (docs/matching.md).
// Another way's reading counts only when it read at least half as many characters as the usual
// one: a way that read a line or a character of the picture finds what that piece stands in.
// A picture that finds nothing must not keep the user waiting: another way is read only while
// the time spent so far and the longest reading yet stay within kBudgetMs, so a large picture
// whose first reading took a second is not read five more times. QINGLAN_READING_BUDGET_MS
// sets another budget, for tests that check which reading is taken on a slow build.
// Each reading comes with the check of its picture (see GlyphCheck), which the lookup may ask
// where the text alone does not say which question it is; the reading taken keeps its own.
class ReadingChoice {
public:
    // What the lookup made of one reading.
    enum class Found { Nothing, AsRead, ForgivingMisreads };
    using LookUp = std::function<Found(const QString &text, const GlyphCheck &check)>;

    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kBudgetMs = 1800;

    explicit ReadingChoice(int otherWays, Clock clock = steadyClock());

    // The way to read next (0 the usual, 1 to otherWays the others); -1 once the choice is made.
    int nextWay() const { return m_next; }
    // The text read by nextWay(), what the lookup found in it, and the check of its picture.
    void offer(const QString &text, Found found, const GlyphCheck &check = {});
    bool done() const { return m_next < 0; }
    // The reading taken: the one the rule above accepts, else the usual one.
    const QString &text() const { return m_text; }
    // The check of the reading taken (indices into text()); empty when it has none.
    const GlyphCheck &check() const { return m_check; }
    int way() const { return m_way; }
    bool found() const { return m_found != Found::Nothing; }

    // The whole choice at once: reads, looks up and reads again as the rule says. Each reading's
    // check is made of the symbols the recogniser read (see DrawnCharacters).
    static ReadingChoice read(TextRecognizer &recognizer, const QImage &picture,
                              const LookUp &lookUp);
    // The check of a tidied reading whose symbols the recogniser gave; empty without symbols.
    static GlyphCheck checkOf(ReadGlyphs glyphs, const QString &text);

private:
    static Clock steadyClock();
    void take(const QString &text, int way, Found found, const GlyphCheck &check);
    // Whether another reading would still end within the budget.
    bool timeForAnother(qint64 now) const { return now - m_start + m_longest <= m_budget; }
    void giveUp();
    static qsizetype visibleLength(const QString &text);

    int m_otherWays;
    Clock m_clock;
    qint64 m_budget;
    qint64 m_start;
    qint64 m_readingStart;
    qint64 m_longest = 0;        // the longest reading so far
    qsizetype m_usualLength = 0; // characters of the usual reading, blanks left out
    int m_next = 0;
    QString m_text;
    GlyphCheck m_check;
    int m_way = 0;
    Found m_found = Found::Nothing;
    // The first other way's reading found only by forgiving a misread, kept until no way is
    // left that might be found as read.
    QString m_forgivingText;
    GlyphCheck m_forgivingCheck;
    int m_forgivingWay = 0;
};
