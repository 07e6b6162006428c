#pragma once

#include "jet/BankRecord.h"

#include <QByteArray>
#include <QVector>

#include <functional>

// Turns a bank source (CSV as mdb-export prints the table 问题) into records, checking
// everything the table's definition demands. Columns are found by name in any order, because
// mdb-export lists them by column number rather than in their design order.
namespace BankCsvReader {

inline constexpr int kTextLimit = 255;

using RowSink = std::function<void(const BankRecord &)>;

// Throws BankInputError naming the file and the line.
QVector<BankRecord> readFile(const QString &path);
QVector<BankRecord> parse(const QByteArray &bytes, const QString &name);
// The rows of the file one at a time, in order, numbers handed out, in two passes over the
// file: the first checks every row, so that `row` sees none when any is bad; the second hands
// them on. Memory grows with the number of rows (a few dozen bytes each), not with the text.
void readFile(const QString &path, const RowSink &row);

} // namespace BankCsvReader
