#pragma once

#include "jet/JetPages.h"
#include "jet/JetTableLayout.h"

#include <vector>

// Where a column's value lies in the current row: `start` and `size` in bytes on the row's
// page. libmdb's reading allows a negative size for a damaged offset table; such a value is
// read as none.
struct JetField {
    bool isNull = true;
    int start = 0;
    int size = 0;
};

// Walks the rows of a table in the order mdb-export prints them, finding them as libmdb does:
// the data pages in the order of the table's usage map (inline or by reference; a map of an
// unknown kind makes libmdb scan every page), pages of other owners skipped, deleted rows
// skipped, each row split into its columns' values by its null mask and the table of
// variable-length offsets at its end. A row that cannot be split is skipped, as libmdb skips
// it; the caller compares the rows found with the count the definition states.
class JetRowWalk {
public:
    JetRowWalk(const JetPages &pages, const JetTableLayout &table);

    // The next row; false after the last.
    bool next();
    const unsigned char *page() const { return m_page; }
    int rowStart() const { return m_rowStart; }
    int rowEnd() const { return m_rowStart + m_rowSize; }
    // The value of column `i` of the table's columns, in the order of JetTableLayout::columns.
    const JetField &field(std::size_t i) const { return m_fields[i]; }

private:
    bool nextDataPage();
    qint64 nextMappedPage(quint32 after) const;
    bool readRow(int row);
    bool splitRow(int start, int size);
    // Bytes of the row's page; libmdb's reads past a row end may go past the page, where
    // these read zeros.
    unsigned int byteAt(unsigned int offset) const
    {
        return offset < 4096u ? m_page[offset] : 0u;
    }
    unsigned int wordAt(unsigned int offset) const
    {
        return byteAt(offset) | byteAt(offset + 1) << 8;
    }

    const JetPages &m_pages;
    const JetTableLayout &m_table;
    const unsigned char *m_page = nullptr;
    quint32 m_physicalPage = 0;
    int m_row = 0;
    bool m_started = false;
    int m_rowStart = 0;
    int m_rowSize = 0;
    std::vector<JetField> m_fields;
    std::vector<unsigned int> m_offsets;
};
