#include "jet/JetPages.h"

#include "jet/JetFormat.h"
#include "jet/JetRc4.h"

#include <cstring>

using namespace JetFormat;

namespace {

const unsigned char kZeroPage[kPageSize] = {};

int get16(const unsigned char *p)
{
    return int(p[0]) | int(p[1]) << 8;
}

} // namespace

JetPages::JetPages(const char *data, qint64 size, quint32 databaseKey)
    : m_data(reinterpret_cast<const unsigned char *>(data)), m_size(size)
{
    if (databaseKey == 0 || size <= kPageSize)
        return;
    m_plain.assign(m_data, m_data + size);
    for (qint64 page = 1; page * kPageSize < size; ++page) {
        const quint32 key = databaseKey ^ quint32(page);
        const unsigned char keyBytes[4] = {static_cast<unsigned char>(key),
                                           static_cast<unsigned char>(key >> 8),
                                           static_cast<unsigned char>(key >> 16),
                                           static_cast<unsigned char>(key >> 24)};
        jetRc4(keyBytes, 4, m_plain.data() + page * kPageSize,
               qMin<qint64>(kPageSize, size - page * kPageSize));
    }
    m_data = m_plain.data();
}

const unsigned char *JetPages::page(quint64 number) const
{
    // The files read are whole pages (JetHeader::inspect), so a page either lies inside the
    // file or starts at or past its end.
    if (number > quint64(m_size) / kPageSize)
        return nullptr;
    const qint64 offset = qint64(number) * kPageSize;
    if (offset + kPageSize > m_size)
        return offset == m_size ? kZeroPage : nullptr;
    return m_data + offset;
}

bool JetPages::findRow(const unsigned char *page, int row, Row *found)
{
    if (row < 0 || row > 1000)
        return false;
    const int entry = get16(page + kRowCountOffset + 2 + 2 * row);
    const int next = row == 0 ? kPageSize : get16(page + kRowCountOffset + 2 * row) & kRowOffsetMask;
    const int start = entry & kRowOffsetMask;
    if (start >= kPageSize || start > next || next > kPageSize)
        return false;
    *found = {entry, start, next - start};
    return true;
}

bool JetPages::findPageRow(quint32 pointer, const unsigned char **page, Row *found) const
{
    const unsigned char *p = this->page(pointer >> 8);
    if (!p || !findRow(p, int(pointer & 0xFF), found))
        return false;
    *page = p;
    return true;
}
