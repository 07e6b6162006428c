/*
 * Packs many texts end to end in one `char16_t` buffer, with a parallel `quint32` offset array
 * whose entry `row` is where the row starts and entry `row + 1` where it ends. Both buffers grow
 * through realloc by half again plus 64, and `shrinkToFit` cuts them to the used size once
 * appending is done. Reading a row is two offset loads and no copy.
 */
#include "search/PackedTexts.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

template <typename T, typename D>
void resizeBuffer(std::unique_ptr<T[], D> &buffer, std::size_t count)
{
    // At least one element is requested, so a zero count still yields a block rather than relying
    // on how realloc treats size 0.
    void *moved = std::realloc(buffer.get(), std::max<std::size_t>(count, 1) * sizeof(T));
    if (!moved)
        throw std::bad_alloc();
    // realloc has already freed or moved the old block, so ownership is dropped before the reset
    // to avoid freeing it again.
    buffer.release();
    buffer.reset(static_cast<T *>(moved));
}

// Room for `needed` elements, growing by half again so that appends stay amortised.
template <typename T, typename D>
void ensureRoom(std::unique_ptr<T[], D> &buffer, std::size_t &capacity, std::size_t needed)
{
    if (needed <= capacity)
        return;
    // Example: capacity 100 and needed 101 give max(101, 100 + 50 + 64) = 214.
    const std::size_t grown = std::max(needed, capacity + capacity / 2 + 64);
    resizeBuffer(buffer, grown);
    capacity = grown;
}

} // namespace

PackedTexts::PackedTexts()
{
    startOffsets();
}

void PackedTexts::startOffsets()
{
    if (m_offsets)
        return;
    ensureRoom(m_offsets, m_offsetCapacity, 1);
    m_offsets[0] = 0;
}

PackedTexts::PackedTexts(PackedTexts &&other) noexcept
{
    *this = std::move(other);
}

// A moved-from set of texts is left empty but without buffers; it may only be destroyed or
// assigned to.
PackedTexts &PackedTexts::operator=(PackedTexts &&other) noexcept
{
    m_units = std::move(other.m_units);
    m_unitCount = std::exchange(other.m_unitCount, 0);
    m_unitCapacity = std::exchange(other.m_unitCapacity, 0);
    m_offsets = std::move(other.m_offsets);
    m_offsetCapacity = std::exchange(other.m_offsetCapacity, 0);
    m_rows = std::exchange(other.m_rows, 0);
    m_maxLength = std::exchange(other.m_maxLength, 0);
    return *this;
}

void PackedTexts::append(QStringView text)
{
    const std::size_t n = std::size_t(text.size());
    // Checked before anything grows, so every end offset fits the `quint32` offsets.
    if (m_unitCount + n > std::numeric_limits<quint32>::max())
        throw std::length_error("PackedTexts: more text than a bank file can hold");
    startOffsets();
    ensureRoom(m_units, m_unitCapacity, m_unitCount + n);
    // Room for rows + 2 offsets: the leading 0, one end per existing row, and the new row's end.
    ensureRoom(m_offsets, m_offsetCapacity, std::size_t(m_rows) + 2);
    if (n > 0)
        std::memcpy(m_units.get() + m_unitCount, text.utf16(), n * sizeof(char16_t));
    m_unitCount += n;
    ++m_rows;
    m_offsets[m_rows] = quint32(m_unitCount);
    m_maxLength = qMax(m_maxLength, text.size());
}

void PackedTexts::shrinkToFit()
{
    // A shrinking realloc keeps the block where it is.
    if (m_unitCapacity > m_unitCount) {
        resizeBuffer(m_units, m_unitCount);
        // resizeBuffer allocates at least one element, so the recorded capacity matches that.
        m_unitCapacity = std::max<std::size_t>(m_unitCount, 1);
    }
    if (m_offsetCapacity > std::size_t(m_rows) + 1) {
        resizeBuffer(m_offsets, std::size_t(m_rows) + 1);
        m_offsetCapacity = std::size_t(m_rows) + 1;
    }
}

QStringView PackedTexts::at(qsizetype row) const
{
    // No bounds check: `row` must be in [0, size()).
    const quint32 start = m_offsets[row];
    return QStringView(m_units.get() + start, qsizetype(m_offsets[row + 1] - start));
}

void PackedTexts::prefetchText(qsizetype row) const
{
    __builtin_prefetch(m_units.get() + m_offsets[row]);
}

std::size_t PackedTexts::bytes() const
{
    // Counts the allocated capacity, not just the used part.
    return m_unitCapacity * sizeof(char16_t) + m_offsetCapacity * sizeof(quint32);
}
