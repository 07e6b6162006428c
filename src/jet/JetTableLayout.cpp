#include "jet/JetTableLayout.h"

#include "jet/JetFormat.h"
#include "jet/JetText.h"

#include <algorithm>
#include <cstring>

using namespace JetFormat;

namespace {

constexpr int kColumnEntrySize = 25;
constexpr int kRealIndexEntrySize = 12;
constexpr int kColumnsStart = 63;
constexpr int kContinuationHeader = 8;

quint32 u32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

int u16(const unsigned char *p)
{
    return int(p[0]) | int(p[1]) << 8;
}

// Reads a definition that may go on over several pages, as libmdb's read_pg_if_n does: each
// page names the next at offset 4, and a continuation's bytes start at offset 8.
class DefinitionCursor {
public:
    DefinitionCursor(const JetPages &pages, const unsigned char *first, int position)
        : m_pages(pages), m_page(first), m_position(position)
    {
    }

    bool read(unsigned char *out, int length)
    {
        if (m_position < 0)
            return false;
        while (m_position >= kPageSize) {
            if (!next())
                return false;
            m_position -= kPageSize - kContinuationHeader;
        }
        while (m_position + length >= kPageSize) {
            const int piece = kPageSize - m_position;
            std::memcpy(out, m_page + m_position, size_t(piece));
            out += piece;
            length -= piece;
            if (!next())
                return false;
            m_position = kContinuationHeader;
        }
        if (length > 0)
            std::memcpy(out, m_page + m_position, size_t(length));
        m_position += length;
        return true;
    }

private:
    bool next()
    {
        m_page = m_pages.page(u32(m_page + 4));
        return m_page != nullptr;
    }

    const JetPages &m_pages;
    const unsigned char *m_page;
    int m_position;
};

} // namespace

JetTableLayout::Result JetTableLayout::read(const JetPages &pages, quint32 page,
                                            JetTableLayout *layout)
{
    const unsigned char *p = pages.page(page);
    if (page == 0 || !p || p[0] != kPageTypeTableDefinition)
        return Result::Missing;
    JetTableLayout t;
    t.page = page;
    t.rowCount = u32(p + 16);
    t.variableColumns = u16(p + 43);
    const int columnCount = u16(p + 45);
    const quint32 realIndexes = u32(p + 51);

    // The map of the table's data pages; the free-space map must be there too, as libmdb
    // gives up on a table whose free-space map it cannot find.
    const unsigned char *mapPage = nullptr;
    JetPages::Row mapRow;
    if (!pages.findPageRow(u32(p + 55), &mapPage, &mapRow))
        return Result::Unreadable;
    t.usageMap = QByteArray(reinterpret_cast<const char *>(mapPage + mapRow.start), mapRow.length);
    const unsigned char *freePage = nullptr;
    JetPages::Row freeRow;
    if (!pages.findPageRow(u32(p + 59), &freePage, &freeRow))
        return Result::Unreadable;
    // A map is at least its kind byte; an empty row leaves libmdb no map to read.
    if (t.usageMap.isEmpty())
        return Result::Unreadable;

    // The entries start after 12 bytes per real index; the count is the file's, and libmdb
    // computes the position in an int.
    const int start = int(quint32(kColumnsStart) + realIndexes * quint32(kRealIndexEntrySize));
    DefinitionCursor cursor(pages, p, start);
    t.columns.resize(size_t(columnCount));
    for (JetColumnLayout &c : t.columns) {
        unsigned char e[kColumnEntrySize];
        if (!cursor.read(e, kColumnEntrySize))
            return Result::Unreadable;
        c.type = e[0];
        c.number = e[5];
        c.varIndex = u16(e + 7);
        if (c.type == 0x10 || c.type == 0x05 || c.type == 0x06 || c.type == 0x07) {
            c.scale = e[11];
            c.precision = e[12];
        }
        c.fixed = (e[15] & 0x01) != 0;
        c.fixedOffset = u16(e + 21);
        c.size = c.type == 0x01 ? 0 : u16(e + 23);
    }
    std::vector<unsigned char> name;
    for (JetColumnLayout &c : t.columns) {
        unsigned char length[2];
        if (!cursor.read(length, 2))
            return Result::Unreadable;
        name.resize(size_t(u16(length)));
        if (!cursor.read(name.data(), int(name.size())))
            return Result::Unreadable;
        c.name = decodeJetName(name.data(), qsizetype(name.size()));
    }
    // libmdb orders the columns by number (qsort; stable here, which is what glibc's does).
    std::stable_sort(t.columns.begin(), t.columns.end(),
                     [](const JetColumnLayout &a, const JetColumnLayout &b) {
                         return a.number < b.number;
                     });
    *layout = std::move(t);
    return Result::Ok;
}
