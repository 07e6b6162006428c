/*
 * Reads the demo bank's CSV source, writes it as a bank file in the temporary folder, opens that
 * file through the given connection, and returns the source rows; any failed step returns an empty
 * vector.
 */
#include "DemoBank.h"

#include "BankCsvReader.h"
#include "WrittenBank.h"

#include "data/BankConnection.h"

#include <QTemporaryDir>
#include <QTest>

namespace DemoBank {

QString sourceFile(const QString &relative)
{
    // If the variable is unset, the result is "/" followed by the relative path.
    return qEnvironmentVariable("QINGLAN_SOURCE_DIR") + u'/' + relative;
}

QVector<BankRecord> open(const QTemporaryDir &dir, BankConnection &connection)
{
    if (!dir.isValid()) {
        QTest::qFail("no temporary folder for the demo bank", __FILE__, __LINE__);
        return {};
    }
    const QVector<BankRecord> records =
        BankCsvReader::readFile(sourceFile(QStringLiteral("resources/bank/questions.csv")));
    // An empty result counts as unreadable, so a source with no rows also fails the test.
    if (records.isEmpty()) {
        QTest::qFail("the demo bank's source could not be read", __FILE__, __LINE__);
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("demo.slg"));
    if (!WrittenBank::write(path, records))
        return {};
    connection.setFileName(path);
    connection.Open();
    // Open() is judged by whether the connection then holds a table.
    if (!connection.table()) {
        QTest::qFail("the demo bank did not open", __FILE__, __LINE__);
        return {};
    }
    return records;
}

} // namespace DemoBank
