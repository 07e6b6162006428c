#pragma once

#include "jet/BankRecord.h"

#include <QString>
#include <QVector>

class BankConnection;
class QTemporaryDir;

// The demo bank as shipped, for the tests that check the tolerant passes against its real texts:
// its source written as a bank file and opened the way the window opens it.
namespace DemoBank {

// A file of the source tree (the tests run with QINGLAN_SOURCE_DIR set to it).
QString sourceFile(const QString &relative);

// Writes the demo bank's source into `dir` and opens it with `connection`; returns its rows, or
// nothing (having failed the calling test) when the source cannot be read or written.
QVector<BankRecord> open(const QTemporaryDir &dir, BankConnection &connection);

} // namespace DemoBank
