#include "platform/ReadingChoice.h"

#include "platform/DrawnCharacters.h"
#include "platform/TextRecognizer.h"

#include <QImage>

#include <algorithm>
#include <chrono>

ReadingChoice::ReadingChoice(int otherWays, Clock clock)
    : m_otherWays(std::max(0, otherWays)), m_clock(std::move(clock)), m_start(m_clock()),
      m_readingStart(m_start)
{
    bool set = false;
    const qint64 budget = qEnvironmentVariableIntValue("QINGLAN_READING_BUDGET_MS", &set);
    m_budget = set && budget > 0 ? budget : kBudgetMs;
}

GlyphCheck ReadingChoice::checkOf(ReadGlyphs glyphs, const QString &text)
{
    if (glyphs.isEmpty())
        return {};
    return DrawnCharacters::checkFor(
        std::make_shared<const DrawnCharacters>(std::move(glyphs), text));
}

ReadingChoice::Clock ReadingChoice::steadyClock()
{
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

void ReadingChoice::offer(const QString &text, Found found, const GlyphCheck &check)
{
    if (done())
        return;
    const qint64 now = m_clock();
    m_longest = std::max(m_longest, now - m_readingStart);
    m_readingStart = now;
    const int way = m_next;
    if (way == 0) {
        m_usualLength = visibleLength(text);
        m_text = text;
        m_check = check;
        m_found = found;
        // A picture without text is not read again: another way finds no text either, and
        // only costs time.
        m_next = found != Found::Nothing || text.trimmed().isEmpty() || m_otherWays == 0 ||
                         !timeForAnother(now)
                     ? -1
                     : 1;
        return;
    }
    // Another way that read much less of the picture than the usual one read a piece of it
    // (one line of several, a character): what that piece finds is no answer to the picture.
    if (visibleLength(text) * 2 < m_usualLength)
        found = Found::Nothing;
    if (found == Found::AsRead) {
        take(text, way, found, check);
        return;
    }
    if (found == Found::ForgivingMisreads && m_forgivingWay == 0) {
        m_forgivingText = text;
        m_forgivingCheck = check;
        m_forgivingWay = way;
    }
    if (way < m_otherWays && timeForAnother(now)) {
        m_next = way + 1;
        return;
    }
    giveUp();
}

qsizetype ReadingChoice::visibleLength(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

void ReadingChoice::giveUp()
{
    if (m_forgivingWay > 0)
        take(m_forgivingText, m_forgivingWay, Found::ForgivingMisreads, m_forgivingCheck);
    else
        m_next = -1;
}

void ReadingChoice::take(const QString &text, int way, Found found, const GlyphCheck &check)
{
    m_text = text;
    m_check = check;
    m_way = way;
    m_found = found;
    m_next = -1;
}

ReadingChoice ReadingChoice::read(TextRecognizer &recognizer, const QImage &picture,
                                  const LookUp &lookUp)
{
    ReadingChoice choice(recognizer.otherWays());
    while (!choice.done()) {
        const int way = choice.nextWay();
        const QString untidied = recognizer.readUntidied(picture, way);
        // Asked right after the reading, before anything else reads with the recogniser.
        ReadGlyphs glyphs = recognizer.lastGlyphs();
        const QString text = recognizer.tidy(untidied);
        const GlyphCheck check = checkOf(std::move(glyphs), text);
        choice.offer(text, lookUp(text, check), check);
    }
    return choice;
}
