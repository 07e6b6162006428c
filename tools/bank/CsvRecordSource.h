#pragma once

#include "CsvParser.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// The records of a CSV source one at a time, read from the device in parts: a source of any
// size costs the memory of its longest record. Each record is checked as UTF-8 and parsed as
// CsvParser parses a whole text, its line counted from the start of the source.
class CsvRecordSource {
public:
    // Beyond any question a bank holds; a longer record is not CSV of a bank (a whole file on
    // one line, or a quote left open), and is refused rather than held in memory.
    static constexpr qsizetype kLongestRecord = 64 * 1024 * 1024;

    // `device` is open for reading and stays owned by the caller; `name` is for messages.
    CsvRecordSource(QIODevice *device, QString name);

    // The next record, or nothing at the end. Throws BankInputError naming the line.
    std::optional<CsvParser::Record> next();
    // Where in the device the record next() returned last began (after a byte-order mark).
    qint64 lastOffset() const { return m_lastOffset; }
    // Starts again at `offset`, a value of lastOffset() (or 0), with the line given.
    void rewind(qint64 offset, int line);

private:
    bool fill();
    qsizetype recordEnd();
    void checkFirstBytes();

    QIODevice *m_device;
    QString m_name;
    QByteArray m_buffer;
    qsizetype m_start = 0;     // where the next record begins in m_buffer
    qsizetype m_scanned = 0;   // how far the search for its end has come
    bool m_quoted = false;     // whether the search stands inside quotes
    qint64 m_bufferOffset = 0; // the device offset of m_buffer[0]
    qint64 m_lastOffset = 0;
    int m_line = 1;
    bool m_atEnd = false;
    bool m_checkedStart = false;
};
