/*
 * Steps through a table's rows in the order libmdb finds them. nextMappedPage finds the next page
 * the usage map marks, and nextDataPage keeps only data pages this table owns. next() counts
 * through the rows of the current page, readRow drops empty and deleted rows, and splitRow fills
 * m_fields with each column's place, size and null flag. The walk's position (m_physicalPage,
 * m_page, m_row, m_started) carries over between calls, so page(), rowStart() and field() mean
 * something only after next() has returned true.
 */
#include "jet/JetRowWalk.h"

#include "jet/JetFormat.h"

using namespace JetFormat;

namespace {

// Four bytes, least significant first, as multi-byte numbers on a page are stored.
quint32 u32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

int u16(const unsigned char *p)
{
    return int(p[0]) | int(p[1]) << 8;
}

// A reference map's bitmap pages each cover this many pages.
constexpr quint32 kBitsPerMapPage = (kPageSize - 4) * 8;

} // namespace

JetRowWalk::JetRowWalk(const JetPages &pages, const JetTableLayout &table)
    : m_pages(pages), m_table(table), m_fields(table.columns.size())
{
}

// mdb_map_find_next: the first page after `after` that the map holds; 0 when there is none, -1
// when the map is of no known kind or a bitmap page cannot be read.
qint64 JetRowWalk::nextMappedPage(quint32 after) const
{
    // map[0] is the map's kind byte; JetTableLayout::read refuses an empty usage map, so that byte
    // is there.
    const auto *map = reinterpret_cast<const unsigned char *>(m_table.usageMap.constData());
    const quint32 size = quint32(m_table.usageMap.size());
    if (map[0] == 0) {
        if (size < 5)
            return 0;
        // Inline map: bytes 1 to 4 give the page that bit 0 stands for, and the bitmap follows
        // from byte 5. With first = 100 and after = 102, the search starts at bit 3, page 103.
        const quint32 first = u32(map + 1);
        const quint32 bits = (size - 5) * 8;
        // When `after` lies before the map's first page, the search starts at bit 0 so that page
        // itself can be found.
        for (quint32 i = after >= first ? after - first + 1 : 0; i < bits; ++i) {
            if (map[5 + i / 8] == 0) {
                // With the following ++i this jumps to the next byte's first bit: i = 10 becomes
                // 15, then 16.
                i |= 7; // the rest of an empty byte
                continue;
            }
            if (map[5 + i / 8] & (1 << (i % 8)))
                return qint32(first + i); // libmdb returns a signed 32-bit page number
        }
        return 0;
    }
    if (map[0] == 1) {
        // Reference map: after the kind byte come 4-byte numbers of bitmap pages, each covering
        // kBitsPerMapPage pages. After = kBitsPerMapPage - 1 gives index 1, offset 0.
        const quint32 mapPages = (size - 1) / 4;
        quint32 index = (after + 1) / kBitsPerMapPage;
        quint32 offset = (after + 1) % kBitsPerMapPage;
        for (; index < mapPages; ++index) {
            const quint32 bitmapPage = u32(map + index * 4 + 1);
            // A zero entry has no bitmap page, so none of its range is in the map.
            if (!bitmapPage)
                continue;
            const unsigned char *bitmap = m_pages.page(bitmapPage);
            if (!bitmap)
                return -1;
            // Skips the bitmap page's 4-byte header.
            bitmap += 4;
            for (quint32 i = offset; i < kBitsPerMapPage; ++i) {
                if (bitmap[i / 8] == 0) {
                    i |= 7;
                    continue;
                }
                if (bitmap[i / 8] & (1 << (i % 8)))
                    return qint32(index * kBitsPerMapPage + i);
            }
            // Only the first bitmap page searched starts mid-way; later ones start at bit 0.
            offset = 0;
        }
        return 0;
    }
    // A kind other than 0 or 1 returns -1, which sends nextDataPage to its page-by-page scan.
    return -1;
}

// mdb_read_next_dpg: the next page of the map that is a data page of this table.
bool JetRowWalk::nextDataPage()
{
    for (;;) {
        // m_physicalPage starts at 0, so the first search returns the first mapped page after page
        // 0.
        const qint64 next = nextMappedPage(m_physicalPage);
        if (next < 0)
            break; // libmdb falls back to reading every page
        // A result equal to the current page would repeat it forever, so it ends the walk, as 0
        // does.
        if (next == 0 || quint32(next) == m_physicalPage)
            return false;
        const unsigned char *page = m_pages.page(quint64(next));
        if (!page)
            return false;
        m_physicalPage = quint32(next);
        // Bytes 4 to 7 of a data page name its table's definition page.
        if (page[0] == kPageTypeData && u32(page + 4) == m_table.page) {
            m_page = page;
            return true;
        }
        // A page the map lists but another table owns (libmdb warns and goes on).
    }
    // Page-by-page scan from m_physicalPage, ending at the first page that cannot be read. The
    // post-increment leaves m_physicalPage one past the page found, where the next call resumes.
    for (;;) {
        const unsigned char *page = m_pages.page(m_physicalPage++);
        if (!page)
            return false;
        if (page[0] == kPageTypeData && u32(page + 4) == m_table.page) {
            m_page = page;
            return true;
        }
    }
}

bool JetRowWalk::next()
{
    // The first call resets the row index and loads the first data page.
    if (!m_started) {
        m_started = true;
        m_row = 0;
        if (!nextDataPage())
            return false;
    }
    for (;;) {
        // Repeats while the page's row count at kRowCountOffset is used up, so a page with no rows
        // is passed over too.
        if (m_row >= u16(m_page + kRowCountOffset)) {
            m_row = 0;
            if (!nextDataPage())
                return false;
        }
        const bool found = readRow(m_row);
        // Advanced whether or not the row was taken, so a skipped row is never tried again.
        ++m_row;
        if (found)
            return true;
    }
}

bool JetRowWalk::readRow(int row)
{
    // A table without columns yields no rows.
    if (m_table.columns.empty())
        return false;
    JetPages::Row r;
    if (!JetPages::findRow(m_page, row, &r) || r.length == 0)
        return false;
    // Deleted rows keep a slot in the page's row table but carry the kRowDeleted flag.
    if (r.entry & kRowDeleted)
        return false;
    return splitRow(r.start, r.length);
}

// mdb_crack_row for Jet 4, with its checks; offsets are from the start of the page.
bool JetRowWalk::splitRow(int start, int size)
{
    // Kept for rowStart() and rowEnd().
    m_rowStart = start;
    m_rowSize = size;
    const unsigned int rowStart = unsigned(start);
    // The last byte of the row, inclusive: start 3000 and size 100 give 3099.
    const unsigned int rowEnd = rowStart + unsigned(size) - 1;
    // A row begins with its column count.
    const unsigned int rowColumns = wordAt(rowStart);
    // One null-mask bit per column, rounded up: 10 columns take 2 bytes.
    const unsigned int maskSize = (rowColumns + 7) / 8;
    if (maskSize + 1 >= rowEnd)
        return false;
    // The mask fills the row's last maskSize bytes: rowEnd 3099 and maskSize 2 put it at 3098 and
    // 3099.
    const unsigned int mask = rowEnd - maskSize + 1;

    unsigned int rowVariable = 0;
    if (m_table.variableColumns > 0) {
        // The row's count of variable-length values sits just before the mask (3096 in the
        // example). Its offsets follow backwards, two bytes each (3094, 3092 and on). The extra
        // offset marks where the last value ends.
        rowVariable = wordAt(rowEnd - maskSize - 1);
        if (maskSize + 3 + rowVariable * 2 + 2 > rowEnd)
            return false;
        m_offsets.resize(rowVariable + 1);
        for (unsigned int i = 0; i <= rowVariable; ++i)
            m_offsets[i] = wordAt(rowEnd - maskSize - 3 - i * 2);
    }
    // Fixed columns are taken in column order until the row's fixed count is used up; fixedFound
    // counts them.
    const unsigned int rowFixed = rowColumns - rowVariable;
    unsigned int fixedFound = 0;
    const qint64 limit = qint64(start) + size;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const JetColumnLayout &c = m_table.columns[i];
        JetField &f = m_fields[i];
        // A set bit means the column has a value; a clear bit is null.
        f.isNull = !(byteAt(mask + unsigned(c.number) / 8) & (1u << (c.number % 8)));
        if (c.fixed && fixedFound < rowFixed) {
            // The +2 skips the row's leading column-count word.
            f.start = start + c.fixedOffset + 2;
            f.size = c.size;
            ++fixedFound;
        } else if (!c.fixed && unsigned(c.varIndex) < rowVariable) {
            const unsigned int at = m_offsets[size_t(c.varIndex)];
            f.start = start + int(at);
            // The size is the difference of consecutive offsets, and a damaged table can make it
            // negative.
            f.size = int(m_offsets[size_t(c.varIndex) + 1] - at);
        } else {
            // A column the row does not hold is null, with start and size 0.
            f = JetField();
        }
        // Any field reaching past the row's end, or ending before 0, rejects the whole row.
        const qint64 end = qint64(f.start) + f.size;
        if (end < 0 || end > limit)
            return false;
    }
    return true;
}
