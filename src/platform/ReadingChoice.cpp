#include "platform/ReadingChoice.h"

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

ReadingChoice::Clock ReadingChoice::steadyClock()
{
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

void ReadingChoice::offer(const QString &text, Found found)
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
        take(text, way, found);
        return;
    }
    if (found == Found::ForgivingMisreads && m_forgivingWay == 0) {
        m_forgivingText = text;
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
        take(m_forgivingText, m_forgivingWay, Found::ForgivingMisreads);
    else
        m_next = -1;
}

void ReadingChoice::take(const QString &text, int way, Found found)
{
    m_text = text;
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
        const QString text =
            way == 0 ? recognizer.read(picture) : recognizer.readOtherWay(picture, way);
        choice.offer(text, lookUp(text));
    }
    return choice;
}
