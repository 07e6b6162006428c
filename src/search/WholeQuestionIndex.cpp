/*
 * Finds which questions' whole loose texts occur in a paste. Each question is filed under a hash
 * of its first kPrefix units, or all of them when it is shorter, in buckets ordered newest row
 * first, with a bit filter in front. The paste is scanned by position in batches, and its prefix
 * hashes are tried against the filter and then the buckets. Each candidate is then checked with a
 * 32-bit polynomial hash of the whole stretch, taken from prefix sums. Placements are hash matches
 * only; confirms and confirmsAll compare the actual text.
 */
#include "search/WholeQuestionIndex.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr quint64 kOffset = 0xCBF29CE484222325ull;
constexpr quint64 kPrime = 0x100000001B3ull;
// The whole texts' hash is polynomial, so that every stretch of a paste has its hash from two
// prefix sums.
constexpr quint64 kBase = 0x9E3779B97F4A7C15ull | 1;

quint64 step(quint64 hash, char16_t unit)
{
    return (hash ^ unit) * kPrime;
}

// Eight filter bits per question: most positions of a paste start no question, and a probe of
// this small bit set costs far less than one of the buckets.
constexpr int kFilterBitsPerRowLog2 = 3;

quint64 filterSlot(quint64 hash, std::size_t bits)
{
    // The mask needs `bits` to be a power of two, and both filters are sized so. Shifting the high
    // bits down lets the slot depend on more of the hash than its low bits.
    return (hash >> 17 ^ hash) & (bits - 1);
}

// The +1 per unit keeps a zero unit from vanishing, so leading zero units still change the hash.
// find rebuilds this same recurrence as prefix sums, so the two must stay identical.
quint64 wholeHash(QStringView text)
{
    quint64 hash = 0;
    for (const QChar c : text)
        hash = hash * kBase + c.unicode() + 1;
    return hash;
}

} // namespace

WholeQuestionIndex::WholeQuestionIndex(std::shared_ptr<const IndexTexts> looseTexts)
    : m_texts(std::move(looseTexts))
{
    struct Entry {
        quint64 prefix;
        quint32 whole;
        quint32 length;
        quint32 row;
    };
    const IndexTexts &texts = *m_texts;
    std::vector<Entry> entries;
    entries.reserve(std::size_t(texts.size()));
    QString scratch;
    for (qsizetype row = 0; row < texts.size(); ++row) {
        const QStringView text = texts.text(row, scratch);
        // Texts shorter than kShortest are never indexed, nor are those whose length does not fit
        // the 32-bit field.
        if (text.size() < kShortest || text.size() > 0xFFFFFFFF)
            continue;
        quint64 prefix = kOffset;
        // A text shorter than kPrefix is hashed whole, so its prefix hash covers its complete
        // text.
        for (qsizetype k = 0; k < std::min(text.size(), kPrefix); ++k)
            prefix = step(prefix, text[k].unicode());
        // Only the low 32 bits of the whole hash are kept; find truncates its stretch hash the
        // same way.
        entries.push_back({prefix, quint32(wholeHash(text)), quint32(text.size()), quint32(row)});
    }
    // 1,000 entries give a bit_width of 10, so 1,024 buckets and m_shift 54. There are never fewer
    // than 16 buckets.
    const int bucketBits = std::max(4, int(std::bit_width(entries.size())));
    m_shift = 64 - bucketBits;
    const std::size_t buckets = std::size_t(1) << bucketBits;
    // Sorting by bucket puts entries in the order m_listed needs, so the counts below become
    // bucket starts directly.
    std::sort(entries.begin(), entries.end(), [this](const Entry &a, const Entry &b) {
        const quint64 ba = bucketOf(a.prefix);
        const quint64 bb = bucketOf(b.prefix);
        return ba != bb ? ba < bb : a.row > b.row; // the newest question first, as elsewhere
    });
    m_bucketStart.assign(buckets + 1, 0);
    m_listed.reserve(entries.size());
    // buckets is a power of two of at least 16, so the large filter gets 8 bits per bucket. That
    // is at least 128 bits, a whole number of words and a power of two, as filterSlot needs.
    const std::size_t filterBits = buckets << kFilterBitsPerRowLog2;
    m_filter.assign(filterBits / 64, 0);
    const auto shortRows = std::count_if(entries.begin(), entries.end(),
                                         [](const Entry &e) { return e.length < kPrefix; });
    // The short filter gets 8 bits per short question, rounded up to a power of two and never
    // under one word.
    const std::size_t shortBits =
        std::max<std::size_t>(64, std::bit_ceil(std::size_t(shortRows)) << kFilterBitsPerRowLog2);
    m_shortFilter.assign(shortBits / 64, 0);
    for (const Entry &e : entries) {
        ++m_bucketStart[bucketOf(e.prefix) + 1];
        // The low 32 bits of the prefix hash tell apart the different prefixes that share a
        // bucket.
        m_listed.push_back({quint32(e.prefix), e.whole, e.length, e.row});
        // A question shorter than kPrefix goes in the short filter, because probePositions tries
        // lengths below kPrefix against that filter only.
        std::vector<quint64> &filter = e.length < kPrefix ? m_shortFilter : m_filter;
        const quint64 slot = filterSlot(e.prefix, filter.size() * 64);
        filter[slot / 64] |= quint64(1) << (slot % 64);
    }
    // The counts were stored one slot ahead, so this running sum makes bucket b span
    // m_bucketStart[b] to m_bucketStart[b + 1].
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
}

void WholeQuestionIndex::probePositions(const char16_t *units, qsizetype n, qsizetype from,
                                        qsizetype to, std::vector<Probe> &probes) const
{
    // The prefix hashes of lengths kShortest to kPrefix at each position, computed first so that
    // the large filter's words are fetched for the whole batch before any is read.
    constexpr qsizetype kLengths = kPrefix - kShortest + 1;
    // Holds one batch, so it relies on to - from ≤ kBatch, which find's batching keeps.
    std::array<std::array<quint64, kLengths>, kBatch> hashes;
    const std::size_t filterBits = m_filter.size() * 64;
    const std::size_t shortBits = m_shortFilter.size() * 64;
    for (qsizetype at = from; at < to; ++at) {
        quint64 prefix = kOffset;
        // Near the paste's end fewer units remain, and lengths beyond reach are neither hashed nor
        // probed.
        const qsizetype reach = std::min(kPrefix, n - at);
        for (qsizetype k = 0; k < reach; ++k) {
            prefix = step(prefix, units[at + k]);
            if (k + 1 >= kShortest)
                hashes[at - from][k + 1 - kShortest] = prefix;
        }
        // Only a full-length prefix probes the large filter, so only its word is prefetched.
        if (reach == kPrefix)
            __builtin_prefetch(&m_filter[filterSlot(prefix, filterBits) / 64]);
    }
    for (qsizetype at = from; at < to; ++at) {
        const qsizetype reach = std::min(kPrefix, n - at);
        for (qsizetype length = kShortest; length <= reach; ++length) {
            const quint64 prefix = hashes[at - from][length - kShortest];
            // A length below kPrefix can only be a whole short question, so it probes the short
            // filter.
            const bool whole = length < kPrefix;
            const quint64 slot = filterSlot(prefix, whole ? shortBits : filterBits);
            if (!((whole ? m_shortFilter : m_filter)[slot / 64] >> (slot % 64) & 1))
                continue;
            const quint64 bucket = bucketOf(prefix);
            __builtin_prefetch(&m_bucketStart[bucket]);
            probes.push_back({at, length, prefix, bucket});
        }
    }
}

bool WholeQuestionIndex::find(QStringView looseText, qsizetype mostFound,
                              std::vector<Placement> &placed,
                              const std::function<bool(qsizetype upTo)> &enough) const
{
    // An empty index has nothing to place, and that counts as a completed scan.
    if (m_listed.empty())
        return true;
    const char16_t *units = looseText.utf16();
    const qsizetype n = looseText.size();
    // Prefix sums of the polynomial hash, and the powers of its base.
    std::vector<quint64> sums(std::size_t(n) + 1, 0);
    std::vector<quint64> powers(std::size_t(n) + 1, 1);
    for (qsizetype i = 0; i < n; ++i) {
        // This is the same recurrence as wholeHash, so stretch [at, at+length) hashes to
        // sums[at+length] − sums[at]·B^length modulo 2^64. For units a, b at 0 the stretch hash is
        // sums[2] = (a+1)·B + (b+1), which is wholeHash of those two units.
        sums[i + 1] = sums[i] * kBase + units[i] + 1;
        powers[i + 1] = powers[i] * kBase;
    }
    const auto stretchHash = [&](qsizetype at, qsizetype length) {
        return quint32(sums[at + length] - sums[at] * powers[length]);
    };
    qsizetype found = 0;
    qsizetype scanned = 0;
    std::vector<Probe> probes;
    // The last batch ends at n − kShortest + 1, the last position where the shortest question
    // still fits.
    for (qsizetype from = 0; from + kShortest <= n; from += kBatch) {
        const qsizetype to = std::min(from + kBatch, n - kShortest + 1);
        // By now every placement before `from` has been pushed, so `enough` sees complete earlier
        // positions. Stopping here still returns true.
        if (from > 0 && enough && enough(from))
            return true;
        probes.clear();
        probePositions(units, n, from, to, probes);
        for (Probe &p : probes) {
            p.begin = m_bucketStart[p.bucket];
            p.end = m_bucketStart[p.bucket + 1];
            scanned += p.end - p.begin;
            if (p.begin < p.end)
                __builtin_prefetch(&m_listed[p.begin]);
        }
        // Too many listed candidates in the batches so far: false gives up the whole scan, as
        // passing mostFound does below.
        if (scanned > kMostScanned)
            return false;
        for (const Probe &p : probes) {
            for (quint32 i = p.begin; i < p.end; ++i) {
                const Listed &q = m_listed[i];
                const qsizetype length = q.length;
                // A question shorter than the prefix is listed under all of it: only the probe
                // of its own length can be it.
                if (q.prefixCheck != quint32(p.prefix) || std::min(length, kPrefix) != p.length ||
                    length > n - p.at || q.wholeCheck != stretchHash(p.at, length))
                    continue;
                // A placement is only a hash match and may still be a collision; confirms compares
                // the text.
                if (++found > mostFound)
                    return false;
                // Probes are ordered by position, so placements come in that order, as
                // UnheldPlacements::moreThan expects.
                placed.push_back({qsizetype(q.row), p.at, length});
            }
        }
    }
    return true;
}

bool WholeQuestionIndex::confirms(QStringView looseText, const Placement &placement,
                                  QString &scratch) const
{
    // This is an exact comparison. The placement lies inside the paste because find checked length
    // ≤ n − at.
    return looseText.mid(placement.at, placement.length) == m_texts->text(placement.row, scratch);
}

bool WholeQuestionIndex::confirmsAll(QStringView looseText, const QList<Placement> &placements,
                                     QString &scratch) const
{
    // All texts are prefetched first; all_of then stops at the first mismatch.
    for (const Placement &p : placements)
        m_texts->prefetchText(p.row);
    return std::all_of(placements.begin(), placements.end(),
                       [&](const Placement &p) { return confirms(looseText, p, scratch); });
}

std::size_t WholeQuestionIndex::bytes() const
{
    return m_bucketStart.capacity() * sizeof(quint32) + m_listed.capacity() * sizeof(Listed) +
           (m_filter.capacity() + m_shortFilter.capacity()) * sizeof(quint64);
}
