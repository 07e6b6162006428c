#pragma once

#include <QtGlobal>

#include <vector>

// The pages of a Jet 4 file as a reader sees them: page 0 as stored, every other page decoded
// when the header holds a database key (RC4 with the key XOR-ed with the page number).
// Reading follows libmdb, the reference reader: a page that starts at the end of the file
// reads as zeros, one past it cannot be read.
class JetPages {
public:
    // `data` must outlive the object unless the pages are encoded (they are decoded into a
    // copy of its own).
    JetPages(const char *data, qint64 size, quint32 databaseKey);

    // The page's 4096 bytes, or nullptr when it lies past the end of the file.
    const unsigned char *page(quint64 number) const;
    qint64 size() const { return m_size; }
    const unsigned char *bytes() const { return m_data; }
    // Whether the pages are read from a decoded copy rather than from `data`.
    bool decoded() const { return !m_plain.empty(); }

    // Row `row` of a page as libmdb finds it: the offset entry with its flag bits, and the
    // row's length up to the start of the row before it. False when the entry cannot be a row.
    struct Row {
        int entry = 0; // the offset entry as stored: offset and flags
        int start = 0; // the offset without its flags
        int length = 0;
    };
    static bool findRow(const unsigned char *page, int row, Row *found);
    // The row `pointer` (page << 8 | row) points at: its page and where it lies there.
    bool findPageRow(quint32 pointer, const unsigned char **page, Row *found) const;

private:
    const unsigned char *m_data;
    qint64 m_size;
    std::vector<unsigned char> m_plain;
};
