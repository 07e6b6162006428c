#include "search/Lookalikes.h"

#include "search/LookalikeData.h"
#include "search/SeenMisreadingData.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <iterator>

namespace {

bool isDigit(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'０' && u <= u'９');
}

bool isIn(char16_t u, std::u16string_view set)
{
    return set.find(u) != std::u16string_view::npos;
}

// Number words: a question about 三级 is not one about 四级. 千 and 干 stay look-alikes, since
// only a change between two number words is a change of number.
constexpr std::u16string_view kNumberWords =
    u"〇零一二三四五六七八九十百千万亿两壹贰叁肆伍陆柒捌玖拾佰仟半双";
// Negations. 未 is left out: its look-alike 末 negates nothing, and 未来 read as 末来 is the
// misreading the rule is for.
constexpr std::u16string_view kNegations = u"不非无没否勿莫别";
// Ordinal stems that name the parties of a case (甲公司, 乙方).
constexpr std::u16string_view kOrdinals = u"甲乙丙丁";
// Pairs whose characters look alike and mean opposite or different things in a question. 歪 is
// 不 over 正; 中报 and 申报 are two different reports. The recogniser confuses the last five on
// degraded pictures, but each makes two common words with the same neighbour (重叠/重要,
// 图形/圆形, 后继/后缀, 这时/逾时, 追及/遍及), so a copy holding the one is another question.
constexpr std::u16string_view kOppositePairs[] = {
    u"买卖", u"授受", u"左右", u"大小", u"上下", u"早旱", u"入出", u"已未", u"增减",
    u"升降", u"正歪", u"中申", u"叠要", u"图圆", u"继缀", u"这逾", u"追遍"};

// Characters of opposite meaning that are no look-alikes, of which two questions may hold one
// each (排除危险 and 排除安全, 允许 and 禁止, 个人 and 集体, 刑法 and 民法). A picture is never
// asked to settle one read for the other: a glyph compared wrongly would answer the opposite
// question.
constexpr std::u16string_view kOppositesNeverSettled[] = {
    u"安危", u"允禁", u"积消", u"个集", u"利弊", u"真假", u"是非", u"成败", u"得失", u"功过",
    u"善恶", u"美丑", u"敌友", u"生死", u"始终", u"古今", u"虚实", u"黑白", u"松紧", u"宽严",
    u"贫富", u"贵贱", u"干湿", u"粗细", u"厚薄", u"疏密", u"忙闲", u"输赢", u"南北", u"东西",
    u"男女", u"老幼", u"昼夜", u"阴阳", u"奇偶", u"横竖", u"聚散", u"乘除", u"存取", u"收发",
    u"来去", u"往返", u"问答", u"推拉", u"起落", u"沉浮", u"兴衰", u"兴亡", u"存亡", u"合分",
    u"褒贬", u"顺逆", u"攻守", u"动静", u"甘苦", u"爱恨", u"首末", u"主客", u"内外", u"新旧",
    u"必可", u"应可", u"须可", u"能否", u"赞反", u"支反", u"同异", u"优劣", u"强弱", u"难易",
    u"横纵", u"显隐", u"免收", u"刑民", u"主被", u"直间", u"正副", u"合违"};

struct Pair {
    char16_t low;
    char16_t high;
    bool operator<(const Pair &other) const
    {
        return low != other.low ? low < other.low : high < other.high;
    }
};

} // namespace

bool Lookalikes::areLookalike(char16_t a, char16_t b)
{
    if (a == b)
        return false;
    const Pair wanted{qMin(a, b), qMax(a, b)};
    const auto *pairs = reinterpret_cast<const Pair *>(kLookalikePairs);
    static_assert(sizeof(Pair) == 2 * sizeof(char16_t));
    return std::binary_search(pairs, pairs + kLookalikePairCount, wanted);
}

bool Lookalikes::seenMisread(char16_t drawn, char16_t read)
{
    // The same layout: the drawn character's unit first, ordered by it, then the read one's.
    const Pair wanted{drawn, read};
    const auto *pairs = reinterpret_cast<const Pair *>(kSeenMisreadings);
    return std::binary_search(pairs, pairs + kSeenMisreadingCount, wanted);
}

bool Lookalikes::changesMeaning(char16_t a, char16_t b)
{
    if (isDigit(a) || isDigit(b))
        return true;
    if (isIn(a, kNumberWords) && isIn(b, kNumberWords))
        return true;
    if (isIn(a, kNegations) || isIn(b, kNegations) || isIn(a, kOrdinals) || isIn(b, kOrdinals))
        return true;
    return std::any_of(std::begin(kOppositePairs), std::end(kOppositePairs), [&](auto pair) {
        return (pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a);
    });
}

bool Lookalikes::canBeMisread(char16_t bank, char16_t copied)
{
    return areLookalike(bank, copied) && !changesMeaning(bank, copied);
}

bool Lookalikes::changesWhatFollows(char16_t u)
{
    static const QString words =
        QStringLiteral("不非无未没否勿莫别〇零一二三四五六七八九十百千万亿两半双最更较很极");
    return words.contains(QChar(u));
}

bool Lookalikes::isOppositeHalf(char16_t u)
{
    static const QString halves = QStringLiteral(
        "高低大小多少上下前后左右内外增减升降加长短早晚先正负反真假对错是否有新旧强弱快慢远近轻重"
        "深浅冷热买卖出入开关进退收支盈亏胜败优劣难易主次公私全偏明暗");
    return halves.contains(QChar(u));
}

bool Lookalikes::mayBeCheckedMisread(char16_t bank, char16_t read)
{
    const auto ideograph = [](char16_t u) {
        return u >= 0x2E80 && !QChar::isSurrogate(u) && QChar(u).isLetter();
    };
    const bool opposite = std::any_of(
        std::begin(kOppositesNeverSettled), std::end(kOppositesNeverSettled), [&](auto pair) {
            return (pair[0] == bank && pair[1] == read) || (pair[0] == read && pair[1] == bank);
        });
    return bank != read && ideograph(bank) && ideograph(read) && !changesMeaning(bank, read) &&
           !changesWhatFollows(bank) && !changesWhatFollows(read) &&
           !(isOppositeHalf(bank) && isOppositeHalf(read)) && !opposite;
}
