/*
 * Builds the benchmark inputs from a question table. className gives each fragment class the label
 * used in benchmark names and answer dumps. pageBlock renders one question the way an exam page
 * shows it, and the OneBlock and Blocks classes reuse it. pickFragments draws one class's inputs
 * and seeds its own generator on every call, so the same table and class give the same list
 * whatever ran before.
 */
#include "BenchFragments.h"

#include "search/BankOptions.h"
#include "search/LookupFragment.h"
#include "search/QuestionTable.h"
#include "search/TextFold.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <algorithm>
#include <functional>
#include <random>

const char *className(FragmentClass c)
{
    switch (c) {
    case FragmentClass::CommonCharacter:
        return "common_char";
    case FragmentClass::Typical:
        return "typical_8_15";
    case FragmentClass::WholeQuestion:
        return "whole_question";
    case FragmentClass::NoMatch:
        return "no_match";
    case FragmentClass::Paste:
        return "paste_10000";
    case FragmentClass::OneBlock:
        return "one_block";
    case FragmentClass::Blocks:
        return "blocks_2000";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

QString pageBlock(const Question &q, qsizetype number)
{
    QString block = QString::number(number) + QStringLiteral("、【单选题】") + q.text +
                    QStringLiteral("（2分）");
    // Letters advance once per option, so three options give lines starting "○ A.", "○ B." and "○
    // C.", each after CR LF.
    char16_t letter = u'A';
    for (const QString &option : bankOptionTexts(q.options))
        block += QStringLiteral("\r\n○ ") + QChar(letter++) + QStringLiteral(". ") + option;
    return block;
}

QStringList pickFragments(const QuestionTable &table, FragmentClass kind)
{
    // Fixed seed: two builds, or two calls, pick identical texts from the same table.
    std::mt19937 random(42);
    const qsizetype n = table.size();
    auto randomRow = [&] { return table.row(qsizetype(random() % quint64(n))); };
    QStringList out;
    switch (kind) {
    case FragmentClass::CommonCharacter: {
        QHash<QChar, qsizetype> counts;
        // At most the first 20,000 rows are counted, which bounds the cost on large banks.
        for (qsizetype r = 0; r < qMin<qsizetype>(n, 20000); ++r)
            for (QChar c : table.row(r).text)
                if (c.unicode() > 0x20) // a blank alone is trimmed away: no lookup at all
                    ++counts[c];
        QList<QPair<qsizetype, QChar>> ranked;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            ranked.append({it.value(), it.key()});
        // Pairs sort by count first and then by character, so ties order the same way whatever the
        // hash iteration order is.
        std::sort(ranked.begin(), ranked.end(), std::greater<>());
        for (int i = 0; i < 8 && i < ranked.size(); ++i)
            out << QString(ranked[i].second);
        break;
    }
    case FragmentClass::Typical:
        while (out.size() < 256) {
            const QString text = randomRow().text;
            // Length runs from 8 to 15. A row shorter than the drawn length is skipped and another
            // one is drawn.
            const int length = 8 + int(random() % 8);
            if (text.size() < length)
                continue;
            // The start is uniform over every position where the piece still fits. With a text of
            // 20 and a length of 10, it falls in 0 to 10.
            out << text.mid(qsizetype(random() % quint64(text.size() - length + 1)), length);
        }
        break;
    case FragmentClass::WholeQuestion:
        while (out.size() < 256)
            out << randomRow().text;
        break;
    case FragmentClass::NoMatch:
        // Questions the bank does not hold, made of its own phrases: halves of two different
        // questions joined, and a question's characters reversed. Each is confirmed absent by
        // reading every row.
        while (out.size() < 32) {
            auto piece = [&](int length) {
                const QString text = randomRow().text;
                if (text.size() < length)
                    return QString();
                return text.mid(qsizetype(random() % quint64(text.size() - length + 1)), length);
            };
            QString fragment;
            // Even positions get two joined halves and odd positions get a reversed piece, so the
            // 32 texts alternate between the two kinds.
            if (out.size() % 2 == 0) {
                const QString a = piece(4 + int(random() % 4));
                const QString b = piece(4 + int(random() % 4));
                if (a.isEmpty() || b.isEmpty())
                    continue;
                fragment = a + b;
            } else {
                fragment = piece(8 + int(random() % 8));
                std::reverse(fragment.begin(), fragment.end());
            }
            // The text is folded as the lookup would fold it. An empty result, for example from a
            // reversed empty piece, is rejected too, so each kept text is one the lookup actually
            // searches.
            const QString folded = foldText(lookupFragment(fragment));
            if (!folded.isEmpty() && table.index().findLastByScan(folded) < 0)
                out << fragment;
        }
        break;
    case FragmentClass::Paste:
        // A copied page: consecutive questions with their options, lines joined by CR LF.
        while (out.size() < 16) {
            QString paste;
            // Rows follow on from a random start and wrap to row 0 past the end. The loop stops
            // once 10,000 characters are reached, and the text is then cut to exactly 10,000.
            for (qsizetype r = qsizetype(random() % quint64(n)); paste.size() < 10000;
                 r = (r + 1) % n) {
                const Question q = table.row(r);
                paste += q.text + QStringLiteral("\r\n") + q.options + QStringLiteral("\r\n");
            }
            paste.truncate(10000);
            out << paste;
        }
        break;
    case FragmentClass::OneBlock:
        // One question as an exam page shows it: number, label, score, lettered options.
        while (out.size() < 256)
            out << pageBlock(randomRow(), out.size() + 1);
        break;
    case FragmentClass::Blocks:
        // Consecutive questions as a page shows them, 2,000 characters: several questions
        // stand whole in it, and each must be accounted for and turned down.
        while (out.size() < 64) {
            QString blocks;
            for (qsizetype r = qsizetype(random() % quint64(n)); blocks.size() < 2000;
                 r = (r + 1) % n)
                blocks += pageBlock(table.row(r), r % 50 + 1) + QStringLiteral("\r\n");
            blocks.truncate(2000);
            out << blocks;
        }
        break;
    }
    return out;
}
