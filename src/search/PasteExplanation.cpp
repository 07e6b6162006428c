#include "search/PasteExplanation.h"

#include "search/BankOptions.h"
#include "search/BigramIndex.h"
#include "search/Lookalikes.h"
#include "search/LooseText.h"
#include "search/QuestionBlock.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <string_view>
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

bool isIdeograph(char16_t u)
{
    return QChar::isSurrogate(u) || (u >= 0x2E80 && QChar(u).isLetter());
}

// Characters that change what an option or a question says when they stand right before it: a
// negation, and (before an option or the question, not before a true-or-false word) a number
// word or a word of degree. The recogniser's stray marks are never taken for these there.
bool isNegation(char16_t u)
{
    static const QString words = QStringLiteral("不非无未没否勿莫别");
    return words.contains(QChar(u));
}

bool changesWhatFollows(char16_t u)
{
    return QChar::isSurrogate(u) || Lookalikes::changesWhatFollows(u);
}

bool isOppositeHalf(char16_t u)
{
    return Lookalikes::isOppositeHalf(u);
}

// Latin letters and digits that most faces draw alike: I, l and 1; O and 0 (loose form, so
// lower case). Taken for one another only in an option that holds no digit of its own, a word
// ("1SO" for ISO), never a number.
bool latinLookalike(char16_t a, char16_t b, QStringView own)
{
    static const std::u16string_view groups[] = {u"il1", u"o0"};
    const bool alike = std::any_of(std::begin(groups), std::end(groups), [&](auto group) {
        return group.find(a) != group.npos && group.find(b) != group.npos;
    });
    return alike && std::none_of(own.begin(), own.end(), [](QChar c) { return c.isDigit(); });
}

// Whether `copied` may be the recogniser's reading of the option `own` (both loose, equally
// long): every unit that differs is a Chinese look-alike that changes no meaning, one in three
// at most (half with `bankPairs`), or with `bankPairs`, one Chinese character of an option
// of three or more read as another that the recogniser has been seen to make of it (see
// Lookalikes::seenMisread), that changes no meaning and makes no pair with its neighbours that
// the bank's question texts hold: "锥鱼效应" for "鲶鱼效应" is no word, "宪法宣传" for
// "宪法宣誓" is another, and "微博" for "微信", a character the recogniser never made of 信,
// another option; or one character more stands in it, not one that changes meaning or a
// number, and a Chinese one only where the option holds a mark that `marked` (one flag per
// unit of `own`: a punctuation mark or blank right before it) shows. With `unsure` as well (a
// picture whose glyphs can be compared), that one character may be one the recogniser was never
// seen to make of the option's, if no look-alike rule forbids the pair (see
// Lookalikes::mayBeCheckedMisread): `*unsure` is then set to its place, for the picture to settle.
bool misreadOption(QStringView own, QStringView copied, const std::vector<bool> &marked,
                   const BigramIndex *bankPairs = nullptr, qsizetype *unsure = nullptr)
{
    if (copied.size() == own.size()) {
        qsizetype wrong = 0;
        qsizetype others = 0;
        for (qsizetype k = 0; k < own.size(); ++k) {
            const char16_t a = own[k].unicode();
            const char16_t b = copied[k].unicode();
            if (a == b)
                continue;
            if (latinLookalike(a, b, own)) {
                ++wrong;
                continue;
            }
            if (!isIdeograph(a) || !isIdeograph(b) || Lookalikes::changesMeaning(a, b) ||
                changesWhatFollows(b))
                return false;
            const bool lookalike = Lookalikes::areLookalike(a, b);
            if (!lookalike && isOppositeHalf(a) && isOppositeHalf(b))
                return false;
            others += !lookalike;
            ++wrong;
        }
        // The one option left of a block may hold look-alikes for half its characters.
        if (others == 0)
            return wrong > 0 && (3 * wrong <= own.size() || (bankPairs && 2 * wrong <= own.size()));
        if (!bankPairs || others > 1 || wrong > 1 || own.size() < 2)
            return false;
        qsizetype k = 0;
        while (own[k] == copied[k])
            ++k;
        const char16_t read = copied[k].unicode();
        // An option of two characters says too little for the recogniser's habits to settle
        // one of them; its glyph may.
        if (!Lookalikes::seenMisread(own[k].unicode(), read) || own.size() < 3) {
            if (!unsure || !Lookalikes::mayBeCheckedMisread(own[k].unicode(), read))
                return false;
            *unsure = k;
        }
        const bool pairBefore =
            k > 0 && !bankPairs->rowsWithPair(copied[k - 1].unicode(), read).empty();
        const bool pairAfter = k + 1 < copied.size() &&
                               !bankPairs->rowsWithPair(read, copied[k + 1].unicode()).empty();
        return !pairBefore && !pairAfter;
    }
    if (copied.size() != own.size() + 1 || own.size() < 3)
        return false;
    qsizetype k = 0;
    while (k < own.size() && own[k] == copied[k])
        ++k;
    // The extra unit must stand inside the option (at its ends it is another word's), and
    // neither be nor stand beside a digit: "1208" is another number than "128".
    if (k == 0 || k >= own.size() || own.mid(k) != copied.mid(k + 1))
        return false;
    const char16_t extra = copied[k].unicode();
    // A Chinese character more is the recogniser's reading of a mark the option has there
    // (机密和秘密 for 机密、秘密); anywhere else it is a word more: 微信群 is not 微信.
    if (isIdeograph(extra) && !marked[std::size_t(k)])
        return false;
    return !changesWhatFollows(extra) && !isDigit(extra) && !isDigit(own[k - 1].unicode()) &&
           !isDigit(own[k].unicode());
}

// Whether the paste shows the option `own` (loose) at loose position `at` with one digit read as a
// mark: the recogniser saw a glyph there and made a symbol of it ("2016年11月?日" for
// "2016年11月7日", "6月:日" for "6月1日"). The mark says nothing about the digit, so the paste
// shows no other number; it only fails to show this one. The digit must stand inside the
// option, which says more than that number, the rest of the option must stand as it is, and the
// mark must be one that a number never holds beside a digit (a point, comma or colon between two
// digits is part of "3.5", "1,000" or "12:30", another number).
bool digitReadAsMark(const PastedText &paste, qsizetype at, QStringView own)
{
    const qsizetype n = own.size();
    if (n < 4 || at + n - 1 > paste.loose.size())
        return false;
    const QStringView copied = QStringView(paste.loose).mid(at, n - 1);
    qsizetype k = 0;
    while (k < n - 1 && own[k] == copied[k])
        ++k;
    if (k == 0 || k >= n - 1 || !isDigit(own[k].unicode()) || own.mid(k + 1) != copied.mid(k))
        return false;
    // Exactly one character of the paste stands between the digit's neighbours: the mark.
    const qsizetype before = paste.sources[at + k - 1];
    if (paste.sources[at + k] - before != 2)
        return false;
    const QChar mark = paste.folded[before + 1];
    if (mark.isSpace() || mark.isLetterOrNumber() || isIdeograph(mark.unicode()))
        return false;
    static const QString numberMarks = QStringLiteral(".,:·．，：、;；/-—");
    const bool besideDigit = isDigit(own[k - 1].unicode()) || isDigit(own[k + 1].unicode());
    return !(besideDigit && numberMarks.contains(mark));
}

// Marks every place where one of the row's own texts stands in what is left of the paste,
// the longest texts first, so that "不超过30年" is taken whole before "30" could be. True when
// at least two of the row's options stand in the paste, each first seen after the one stored
// before it: the page letters them as the row does. With `unsure` (-1 on entry), one option may
// be taken with one character for the picture to settle (see misreadOption): *unsure is set to
// the loose place of that character, and *drawn to the option's character there. One only: the
// picture is asked about that one place, so a second such option would be taken unasked.
bool markOwnTexts(const PastedText &paste, const Question &row, PasteSource source,
                  const BigramIndex *bankPairs, std::vector<char16_t> &taken, bool *forgave,
                  bool *allSeen, qsizetype *unsure, char16_t *drawn)
{
    QStringList texts;
    std::vector<std::vector<bool>> marked; // per option: a mark or blank before each unit
    QList<qsizetype> sources;
    for (const QString &option : bankOptionTexts(row.options)) {
        const QString loose = looseText(option);
        std::vector<bool> marks(std::size_t(loose.size()), false);
        const bool traced = looseTextByCharacter(option, &sources) == loose;
        for (qsizetype k = 1; traced && k < loose.size(); ++k)
            marks[std::size_t(k)] = sources[k] - sources[k - 1] > 1;
        texts.append(loose);
        marked.push_back(std::move(marks));
    }
    const qsizetype options = texts.size();
    texts.append(looseText(row.answer));
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return texts[a].size() > texts[b].size(); });
    QList<qsizetype> firstSeen(texts.size(), -1);
    const QString &loose = paste.loose;
    // Whether the stretch may be taken for one of the row's texts.
    const auto mayTake = [&](qsizetype at, qsizetype end) {
        const bool free =
            std::all_of(taken.begin() + at, taken.begin() + end, [](char16_t t) { return t == 0; });
        // A piece glued to the question's text is part of another question's words.
        const bool gluedBefore =
            at > 0 && taken[at - 1] == kQuestion && gluedInPaste(paste, at - 1);
        const bool gluedAfter =
            end < loose.size() && taken[end] == kQuestion && gluedInPaste(paste, end - 1);
        return free && standsApart(paste, at, end) && !gluedBefore && !gluedAfter;
    };
    for (const qsizetype index : order) {
        const QString &text = texts[index];
        if (text.isEmpty())
            continue;
        for (qsizetype at = loose.indexOf(text); at >= 0; at = loose.indexOf(text, at + 1)) {
            const qsizetype end = at + text.size();
            if (!mayTake(at, end))
                continue;
            std::fill(taken.begin() + at, taken.begin() + end, kOwnText);
            if (firstSeen[index] < 0)
                firstSeen[index] = at;
        }
    }
    // The recogniser misreads a character of an option now and then (防火增 for 防火墙): an
    // option not found as it is may stand in what is left misread, once. The question's own
    // text has been found whole, so the options only confirm it.
    if (source == PasteSource::Picture) {
        for (qsizetype index = 0; index < options; ++index) {
            const QString &text = texts[index];
            if (firstSeen[index] >= 0 || text.size() < 2)
                continue;
            for (const qsizetype length : {text.size(), text.size() + 1}) {
                for (qsizetype at = 0; at + length <= loose.size() && firstSeen[index] < 0; ++at) {
                    if (!mayTake(at, at + length) ||
                        !misreadOption(text, QStringView(loose).mid(at, length), marked[index]))
                        continue;
                    std::fill(taken.begin() + at, taken.begin() + at + length, kOwnText);
                    firstSeen[index] = at;
                    *forgave = true;
                }
            }
        }
    }
    // A digit of an option may stand read as a mark, once in each option.
    if (source == PasteSource::Picture) {
        for (qsizetype index = 0; index < options; ++index) {
            const QString &text = texts[index];
            for (qsizetype at = 0;
                 text.size() >= 4 && firstSeen[index] < 0 && at + text.size() - 1 <= loose.size();
                 ++at) {
                if (!digitReadAsMark(paste, at, text) || !mayTake(at, at + text.size() - 1))
                    continue;
                std::fill(taken.begin() + at, taken.begin() + at + text.size() - 1, kOwnText);
                firstSeen[index] = at;
                *forgave = true;
            }
        }
    }
    // The row's options all stand in the picture but one, which stands with one character
    // read as another: a misread the look-alike table has not met. Only one of three or more,
    // so that the question's own text and its other options say which question it is.
    const auto unseen = std::count_if(firstSeen.begin(), firstSeen.begin() + options,
                                      [](qsizetype at) { return at < 0; });
    if (source == PasteSource::Picture && bankPairs && options >= 3 && unseen == 1) {
        const qsizetype index =
            std::find(firstSeen.begin(), firstSeen.end(), -1) - firstSeen.begin();
        const QString &text = texts[index];
        // An option with no words ("……") cannot be read wrong, and an empty stretch has no
        // units to look at around it.
        for (qsizetype at = 0;
             !text.isEmpty() && at + text.size() <= loose.size() && firstSeen[index] < 0; ++at) {
            qsizetype k = -1;
            if (!mayTake(at, at + text.size()) ||
                !misreadOption(text, QStringView(loose).mid(at, text.size()), marked[index],
                               bankPairs, unsure && *unsure < 0 ? &k : nullptr))
                continue;
            std::fill(taken.begin() + at, taken.begin() + at + text.size(), kOwnText);
            firstSeen[index] = at;
            *forgave = true;
            if (k >= 0) {
                *unsure = at + k;
                *drawn = text[k].unicode();
            }
        }
    }
    // True-or-false words stored as options are shown as the page's own choice, whatever the
    // row stores ("正确，错误", "对;错").
    static const QRegularExpression trueOrFalse(QStringLiteral("正确|错误|对|错|√|×"));
    *allSeen = true;
    for (qsizetype i = 0; i < options && source == PasteSource::Picture; ++i)
        *allSeen =
            *allSeen && (firstSeen[i] >= 0 || QString(texts[i]).remove(trueOrFalse).isEmpty());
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

// What the recogniser makes of a page's decorations now and then: a score of one point read
// "!分" or "l分", a type label whose 题 was read as a look-alike ("单选是").
const QList<QRegularExpression> &misreadDecorations()
{
    static const QList<QRegularExpression> res = [] {
        QString lookalikes;
        for (char32_t c = 0x4E00; c <= 0x9FFF; ++c) {
            if (Lookalikes::canBeMisread(u'题', char16_t(c)))
                lookalikes.append(QChar(char16_t(c)));
        }
        QList<QRegularExpression> list = {
            QRegularExpression(QStringLiteral("(?<![\\x{02}0-9.])[!|l]\\s*分"))};
        if (!lookalikes.isEmpty())
            list.append(QRegularExpression(QStringLiteral("(?:单选|多选|判断|填空)[") + lookalikes +
                                           QStringLiteral("](?!\\x{02})")));
        return list;
    }();
    return res;
}

// Marks pages draw before options or use for a true-or-false choice, whatever the source.
bool isPageMark(char16_t u)
{
    static const QString marks = QStringLiteral("○◯●◉◎□■☐☑☒√×✓✔✗✘〇◇◆△▲★☆※");
    return marks.contains(QChar(u));
}

// Whether one of the row's options, or a true-or-false word, begins at `at` of the rest of a
// paste, past at most four units of another kind (an option's letter and its mark, misread).
bool optionFollows(QStringView rest, qsizetype at)
{
    static const QString words[] = {QStringLiteral("正确"), QStringLiteral("错误"),
                                    QStringLiteral("对"), QStringLiteral("错")};
    for (qsizetype k = at; k < rest.size() && k <= at + 4; ++k) {
        const char16_t u = rest[k].unicode();
        if (u == kOwnText)
            return true;
        if (isIdeograph(u) || u == kQuestion || u == u'\n')
            return std::any_of(std::begin(words), std::end(words),
                               [&](const QString &w) { return rest.mid(k).startsWith(w); });
    }
    return false;
}

// Whether the question, or a type label before it, begins at `at`, past units of another kind.
bool questionFollows(QStringView rest, qsizetype at)
{
    static const QRegularExpression label(QStringLiteral("^") + QuestionBlock::typeLabels());
    for (qsizetype k = at; k < rest.size(); ++k) {
        const char16_t u = rest[k].unicode();
        if (u == kQuestion)
            return true;
        if (isIdeograph(u) || u == kOwnText)
            return label.match(rest.mid(k).toString()).hasMatch();
    }
    return false;
}

// The recogniser reads a radio button, a check box or a table's cell border as a character or
// two of Chinese (口A., 目正确, 外B., 四C.) in front of an option, and a number in a cell of
// its own as a character before the question ("寺依法治国…"). In a picture's paste such a run
// is taken for a mark when it stands before one of the row's options (two characters at most,
// one when glued to the option before), or alone before anything else, ahead of the question;
// never when glued to the question, and never a negation, number or degree word, which would
// change what follows. Two characters at most on a line above the question's own are its
// badge and score misread.
void takeRecogniserMarks(QString &rest, const QString &folded, bool allOptionsSeen)
{
    const qsizetype questionAt = rest.indexOf(QChar(kQuestion));
    // Whether rest[from, markEnd) is a mark; afterWord: right after a true-or-false word.
    const auto isMark = [&](qsizetype from, qsizetype markEnd, bool afterWord, bool beforeAnyWord) {
        const qsizetype length = markEnd - from;
        const char16_t before = from > 0 ? rest[from - 1].unicode() : u'\n';
        const char16_t after = markEnd < rest.size() ? rest[markEnd].unicode() : u'\n';
        // Right before the option or the question, the run must not change what it says; a
        // number word before an option of digits ("六50") says nothing.
        const bool glued =
            (after == kOwnText && !isDigit(folded[markEnd].unicode())) || after == kQuestion;
        bool mayBeMark = length > 0 && before != kQuestion;
        for (qsizetype k = from; k < markEnd && mayBeMark; ++k) {
            const char16_t c = rest[k].unicode();
            mayBeMark = !isNegation(c) && !(glued && k == markEnd - 1 && changesWhatFollows(c));
        }
        if (!mayBeMark)
            return false;
        // Before an option: only in a block that shows every option of the row (a word in
        // place of one of them is another question), two characters at most at a line's start,
        // one after other words, and never after an option's letter (the option's own text).
        qsizetype lineStart = from;
        while (lineStart > 0 && rest[lineStart - 1] != u'\n')
            --lineStart;
        const QStringView lead = QStringView(rest).mid(lineStart, from - lineStart);
        const bool startsLine = std::none_of(lead.begin(), lead.end(), [](QChar c) {
            return isIdeograph(c.unicode()) || c == QChar(kOwnText) || c == QChar(kQuestion);
        });
        static const QRegularExpression optionLetter(
            QStringLiteral("(?:^|[^a-z])[a-h]\\s*[.．、:：)）]\\s*$"));
        if (allOptionsSeen && length <= (startsLine && !afterWord ? 2 : 1) &&
            !optionLetter.match(lead).hasMatch() && optionFollows(rest, markEnd))
            return true;
        if (beforeAnyWord && length == 1 && questionFollows(rest, markEnd))
            return true;
        // A line above the question's own, its badge and score misread ("【判断题】劳值:5").
        const qsizetype lineEnd = rest.indexOf(u'\n', markEnd);
        return length <= 2 && lineEnd >= 0 && lineEnd < questionAt &&
               std::none_of(rest.begin() + from, rest.begin() + markEnd,
                            [](QChar c) { return changesWhatFollows(c.unicode()); });
    };
    bool beforeAnyWord = true;
    for (qsizetype i = 0; i < rest.size();) {
        const char16_t u = rest[i].unicode();
        if (!isIdeograph(u)) {
            beforeAnyWord = beforeAnyWord && u != kQuestion && u != kOwnText && !isWordUnit(u);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < rest.size() && isIdeograph(rest[end].unicode()))
            ++end;
        // The run's pieces between true-or-false words ("目正确目错误"), each a mark before
        // the word after it, or before what follows the run.
        for (qsizetype from = i; from < end;) {
            qsizetype word = end;
            qsizetype wordLength = 0;
            for (qsizetype k = from; k + 1 < end && wordLength == 0; ++k) {
                const QStringView two = QStringView(rest).mid(k, 2);
                if (two == u"正确" || two == u"错误") {
                    word = k;
                    wordLength = 2;
                }
            }
            if (wordLength == 0 && (rest[end - 1] == u'对' || rest[end - 1] == u'错')) {
                word = end - 1;
                wordLength = 1;
            }
            if (word > from && isMark(from, word, from > i, beforeAnyWord && from == i))
                std::fill(rest.begin() + from, rest.begin() + word, QChar(kDecoration));
            from = word + wordLength;
        }
        beforeAnyWord = false;
        i = end;
    }
}

bool keptByLooseForm(QChar c)
{
    return !looseText(QStringView(&c, 1)).isEmpty();
}

// Words that a number before them belongs to ("2016年", "3个"): a question beginning with one
// of these is not read with a number glued before it taken for the page's.
bool followsNumbers(QChar c)
{
    static const QString words = QStringLiteral(
        "年月日号时分秒个位名次项条种类岁元角万亿千百十天周期届世代倍成级层楼台件人家所门道题部批"
        "点米克吨升度");
    return words.contains(c);
}

// Where a leftover run of digits and Latin letters stands.
struct WordRun {
    QStringView run;
    bool beforeQuestion;
    bool gluedBefore; // the question's last unit right before it
    bool gluedAfter;  // the question's first unit right after it
    bool first;       // nothing but blanks and symbols before it in the paste
    bool lineEnds;    // a line break, a blank or the end right after it
};

// A run of digits and Latin letters left over: a question number before the question, option
// letters and answer letters anywhere; for a picture that shows every option of the row, any
// short stray run, but never a number of two digits after the question (an option "40" where
// the row has 50). Where an option of the row is not seen, a run may be that option changed
// ("IoV" for IoT, "17" read "ex" for 12), and only what any page shows counts. A picture loses
// the cell border between a table's number and its question ("31高效团队…"), and reads a full stop
// at a line's end as a letter ("…或者提供e"): there, and only there, a run glued to the
// question is the page's.
bool wordRunAccounted(const WordRun &w, QChar questionFirst, PasteSource source, bool allSeen)
{
    const bool stray = source == PasteSource::Picture && allSeen;
    const QStringView run = w.run;
    const auto digits = std::count_if(run.begin(), run.end(), [](QChar c) { return c.isDigit(); });
    if (w.gluedBefore || w.gluedAfter) {
        if (source != PasteSource::Picture || (w.gluedBefore && w.gluedAfter))
            return false;
        if (w.gluedAfter)
            return w.first && digits == run.size() && run.size() <= 3 &&
                   !followsNumbers(questionFirst);
        return run.size() == 1 && digits == 0 && w.lineEnds;
    }
    if (digits == 0) {
        static const QStringList words = {QStringLiteral("t"), QStringLiteral("f"),
                                          QStringLiteral("true"), QStringLiteral("false")};
        const bool letters =
            std::all_of(run.begin(), run.end(), [](QChar c) { return c >= u'a' && c <= u'h'; });
        return letters || words.contains(run.toString()) || (stray && run.size() <= 3);
    }
    if (w.beforeQuestion && run.size() <= 4)
        return true;
    return stray && run.size() <= 3 && digits <= 1;
}

bool leftOverAccounted(const QString &rest, QChar questionFirst, PasteSource source, bool allSeen)
{
    const qsizetype question = rest.indexOf(QChar(kQuestion));
    bool first = true;
    for (qsizetype i = 0; i < rest.size();) {
        const char16_t u = rest[i].unicode();
        if (isWordUnit(u)) {
            qsizetype end = i;
            while (end < rest.size() && isWordUnit(rest[end].unicode()))
                ++end;
            WordRun w{QStringView(rest).mid(i, end - i),
                      i<question, i> 0 && rest[i - 1] == QChar(kQuestion),
                      end < rest.size() && rest[end] == QChar(kQuestion), first,
                      end == rest.size() || rest[end].isSpace()};
            if (!wordRunAccounted(w, questionFirst, source, allSeen))
                return false;
            first = false;
            i = end;
            continue;
        }
        ++i;
        if (QChar(u).isLetter() || u == kQuestion || u == kOwnText)
            first = false;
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
                                   const Question &row, PasteSource source, bool *optionsInOrder,
                                   bool *misreadOptions, const BigramIndex *bankPairs,
                                   const GlyphCheck &check)
{
    if (!paste.traced)
        return false;
    std::vector<char16_t> taken(std::size_t(paste.loose.size()), 0);
    std::fill(taken.begin() + at, taken.begin() + at + length, kQuestion);
    bool forgave = false;
    bool allSeen = false;
    qsizetype unsure = -1;
    char16_t drawn = 0;
    const bool checking = check && source == PasteSource::Picture;
    const bool inOrder = markOwnTexts(paste, row, source, bankPairs, taken, &forgave, &allSeen,
                                      checking ? &unsure : nullptr, &drawn);
    if (optionsInOrder)
        *optionsInOrder = inOrder;
    if (misreadOptions)
        *misreadOptions = forgave;
    // A picture's stray marks may be any character: its paste is read through.
    if (source == PasteSource::Typed && !onlyDecorationCharacters(paste, taken))
        return false;

    QString rest = paste.folded;
    for (qsizetype k = 0; k < paste.loose.size(); ++k) {
        if (taken[std::size_t(k)])
            rest[paste.sources[k]] = QChar(taken[std::size_t(k)]);
    }
    if (source == PasteSource::Picture) {
        takeRecogniserMarks(rest, paste.folded, allSeen);
        for (const QRegularExpression &re : misreadDecorations())
            rest.replace(re, QString(kDecoration));
    }
    for (const QRegularExpression &re : decorations())
        rest.replace(re, QString(kDecoration));
    if (!leftOverAccounted(rest, paste.loose[at], source, allSeen))
        return false;
    // Last, the picture: it renders glyphs, so it is asked only once all the rest is accounted
    // for. Where it does not show the option's character, the paste is taken as if it had not
    // been asked.
    if (unsure >= 0 && !check(paste.sources[unsure], drawn))
        return accountsFor(paste, at, length, row, source, optionsInOrder, misreadOptions,
                           bankPairs);
    return true;
}

bool PasteExplanation::holdsOtherWords(QStringView loose)
{
    return std::any_of(loose.begin(), loose.end(),
                       [](QChar c) { return !decorationCharacter(c.unicode()); });
}
