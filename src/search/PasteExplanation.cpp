#include "search/PasteExplanation.h"

#include "search/BankOptions.h"
#include "search/LooseText.h"
#include "search/QuestionBlock.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// What each unit of the paste has been taken for.
constexpr char16_t kQuestion = 0x02;
constexpr char16_t kOwnText = 0x01; // the row's options or answer
constexpr char16_t kDecoration = u' ';

bool isDigit(char16_t u)
{
    return u >= u'0' && u <= u'9';
}

bool isLatin(char16_t u)
{
    return u >= u'a' && u <= u'z';
}

bool isWordUnit(char16_t u)
{
    return isDigit(u) || isLatin(u);
}

// Whether the units at loose positions `left` and `left + 1` were neighbours in the paste, with
// nothing the loose form drops between them.
bool gluedInPaste(const PastedText &paste, qsizetype left)
{
    return paste.sources[left + 1] - paste.sources[left] == 1;
}

// A letter A to H standing alone right before `at` ("A10  B20"): the option's mark.
bool optionLetterBefore(const PastedText &paste, qsizetype at)
{
    const QString &loose = paste.loose;
    const char16_t letter = loose[at - 1].unicode();
    if (letter < u'a' || letter > u'h')
        return false;
    return at == 1 || !isWordUnit(loose[at - 2].unicode()) || !gluedInPaste(paste, at - 2);
}

// An option found in the paste must not be the middle of a longer number or Latin word: "10"
// in "100", or "2" in "2分".
bool standsApart(const PastedText &paste, qsizetype begin, qsizetype end)
{
    const QString &loose = paste.loose;
    if (begin > 0 && isWordUnit(loose[begin].unicode()) && isWordUnit(loose[begin - 1].unicode()) &&
        gluedInPaste(paste, begin - 1) && !optionLetterBefore(paste, begin))
        return false;
    if (end < loose.size() && isWordUnit(loose[end - 1].unicode()) &&
        gluedInPaste(paste, end - 1) &&
        (isWordUnit(loose[end].unicode()) || QChar(loose[end]).isLetter()))
        return false;
    return true;
}

// Marks every place where one of the row's own texts stands in what is left of the paste,
// the longest texts first, so that "不超过30年" is taken whole before "30" could be. True when
// at least two of the row's options stand in the paste, each first seen after the one stored
// before it: the page letters them as the row does.
bool markOwnTexts(const PastedText &paste, const Question &row, std::vector<char16_t> &taken)
{
    QStringList texts;
    for (const QString &option : bankOptionTexts(row.options))
        texts.append(looseText(option));
    const qsizetype options = texts.size();
    texts.append(looseText(row.answer));
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return texts[a].size() > texts[b].size(); });
    QList<qsizetype> firstSeen(texts.size(), -1);
    const QString &loose = paste.loose;
    for (const qsizetype index : order) {
        const QString &text = texts[index];
        if (text.isEmpty())
            continue;
        for (qsizetype at = loose.indexOf(text); at >= 0; at = loose.indexOf(text, at + 1)) {
            const qsizetype end = at + text.size();
            const bool free = std::all_of(taken.begin() + at, taken.begin() + end,
                                          [](char16_t t) { return t == 0; });
            // A piece glued to the question's text is part of another question's words.
            const bool gluedBefore =
                at > 0 && taken[at - 1] == kQuestion && gluedInPaste(paste, at - 1);
            const bool gluedAfter =
                end < loose.size() && taken[end] == kQuestion && gluedInPaste(paste, end - 1);
            if (!free || !standsApart(paste, at, end) || gluedBefore || gluedAfter)
                continue;
            std::fill(taken.begin() + at, taken.begin() + end, kOwnText);
            if (firstSeen[index] < 0)
                firstSeen[index] = at;
        }
    }
    qsizetype seen = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < options; ++i) {
        if (firstSeen[i] < 0)
            continue;
        if (firstSeen[i] < last)
            return false;
        last = firstSeen[i];
        ++seen;
    }
    return seen >= 2;
}

// What pages print around any question, taken off in this order: answer lines, heading
// numbers before a type label, question numbers, counts and scores, type labels, and the words
// of a true-or-false choice when they stand apart from the question's own text ("说法正确"
// with 正确 glued to the question is another question than "说法").
const QList<QRegularExpression> &decorations()
{
    static const QList<QRegularExpression> res = [] {
        const QString labels = QuestionBlock::typeLabels();
        const QString number = QStringLiteral("[0-9]+(?:\\.[0-9]+)?");
        const QString choice =
            QStringLiteral("(?:[a-h](?:\\s*[,，、]?\\s*[a-h])*|正确|错误|对|错|√|×)");
        return QList<QRegularExpression>{
            QRegularExpression(
                QStringLiteral("(?:正确答案|参考答案|标准答案|我的答案|你的答案|答案)"
                               "\\s*[:：]?\\s*") +
                choice + QStringLiteral("?")),
            QRegularExpression(QStringLiteral("[一二三四五六七八九十]+\\s*[、.．]\\s*(?=") +
                               labels + QStringLiteral(")")),
            QRegularExpression(QStringLiteral("第\\s*[0-9]+\\s*[题題]")),
            QRegularExpression(QStringLiteral("共\\s*[0-9]+\\s*(?:小题|题|道)")),
            QRegularExpression(
                QStringLiteral("(?<![\\x{02}0-9.])(?:每小题|每题|本题|分值|得分|满分|"
                               "总分|分数)?\\s*[:：]?\\s*") +
                number + QStringLiteral("\\s*分")),
            QRegularExpression(QStringLiteral("(?:分值|得分|分数)\\s*[:：]?\\s*") + number),
            QRegularExpression(QStringLiteral("题型\\s*[:：]?")),
            QRegularExpression(labels),
            QRegularExpression(QStringLiteral("(?<!\\x{02})(?:正确|错误|对|错)(?!\\x{02})")),
        };
    }();
    return res;
}

// Marks pages draw before options or use for a true-or-false choice, whatever the source.
bool isPageMark(char16_t u)
{
    static const QString marks = QStringLiteral("○◯●◉◎□■☐☑☒√×✓✔✗✘〇◇◆△▲★☆※");
    return marks.contains(QChar(u));
}

bool keptByLooseForm(QChar c)
{
    return !looseText(QStringView(&c, 1)).isEmpty();
}

// A run of digits and Latin letters left over: a question number before the question, option
// letters and answer letters anywhere; for a picture, any short stray run, but never a number
// of two digits after the question (an option "40" where the row has 50).
bool wordRunAccounted(QStringView run, bool beforeQuestion, bool gluedToQuestion,
                      PasteSource source)
{
    if (gluedToQuestion)
        return false;
    const auto digits = std::count_if(run.begin(), run.end(), [](QChar c) { return c.isDigit(); });
    if (digits == 0) {
        static const QStringList words = {QStringLiteral("t"), QStringLiteral("f"),
                                          QStringLiteral("true"), QStringLiteral("false")};
        const bool letters =
            std::all_of(run.begin(), run.end(), [](QChar c) { return c >= u'a' && c <= u'h'; });
        return letters || words.contains(run.toString()) ||
               (source == PasteSource::Picture && run.size() <= 3);
    }
    if (beforeQuestion && run.size() <= 4)
        return true;
    return source == PasteSource::Picture && run.size() <= 3 && digits <= 1;
}

bool leftOverAccounted(const QString &rest, PasteSource source)
{
    const qsizetype question = rest.indexOf(QChar(kQuestion));
    for (qsizetype i = 0; i < rest.size();) {
        const char16_t u = rest[i].unicode();
        if (isWordUnit(u)) {
            qsizetype end = i;
            while (end < rest.size() && isWordUnit(rest[end].unicode()))
                ++end;
            const bool glued = (i > 0 && rest[i - 1] == QChar(kQuestion)) ||
                               (end < rest.size() && rest[end] == QChar(kQuestion));
            if (!wordRunAccounted(QStringView(rest).mid(i, end - i), i < question, glued, source))
                return false;
            i = end;
            continue;
        }
        ++i;
        if (u == kQuestion || u == kOwnText || u == kDecoration || isPageMark(u))
            continue;
        if (QChar::isSurrogate(u) || QChar(u).isLetter())
            return false; // Chinese text, or words of any other script
        if (source == PasteSource::Typed && keptByLooseForm(QChar(u)))
            return false; // a symbol that may be part of a formula: "+", "=", "<"
    }
    return true;
}

bool decorationCharacter(char16_t u)
{
    // Asked for every character of a paste: one bit per unit.
    static const std::vector<bool> decorating = [] {
        std::vector<bool> bits(0x10000, false);
        for (char32_t c = 0; c < 0x2E80; ++c)
            bits[c] = !QChar::isSurrogate(c);
        const QString characters =
            QuestionBlock::typeLabels() +
            QStringLiteral(
                "正确错误对答案参考标准我的你第题題共小道每本分值得满总数型一二三四五六七八九十");
        for (const QChar c : characters)
            bits[c.unicode()] = true;
        for (char32_t c = 0x2E80; c < 0x10000; ++c)
            bits[c] = bits[c] || isPageMark(char16_t(c));
        return bits;
    }();
    return decorating[u];
}

// Whether every ideograph not yet taken could belong to a decoration: most pastes that are not
// one question fail here, before the decorations' expressions run over the whole paste.
bool onlyDecorationCharacters(const PastedText &paste, const std::vector<char16_t> &taken)
{
    for (qsizetype k = 0; k < paste.loose.size(); ++k) {
        if (taken[std::size_t(k)] == 0 && !decorationCharacter(paste.loose[k].unicode()))
            return false;
    }
    return true;
}

} // namespace

bool PasteExplanation::accountsFor(const PastedText &paste, qsizetype at, qsizetype length,
                                   const Question &row, PasteSource source, bool *optionsInOrder)
{
    if (!paste.traced)
        return false;
    std::vector<char16_t> taken(std::size_t(paste.loose.size()), 0);
    std::fill(taken.begin() + at, taken.begin() + at + length, kQuestion);
    const bool inOrder = markOwnTexts(paste, row, taken);
    if (optionsInOrder)
        *optionsInOrder = inOrder;
    if (!onlyDecorationCharacters(paste, taken))
        return false;

    QString rest = paste.folded;
    for (qsizetype k = 0; k < paste.loose.size(); ++k) {
        if (taken[std::size_t(k)])
            rest[paste.sources[k]] = QChar(taken[std::size_t(k)]);
    }
    for (const QRegularExpression &re : decorations())
        rest.replace(re, QString(kDecoration));
    return leftOverAccounted(rest, source);
}

bool PasteExplanation::holdsOtherWords(QStringView loose)
{
    return std::any_of(loose.begin(), loose.end(),
                       [](QChar c) { return !decorationCharacter(c.unicode()); });
}
