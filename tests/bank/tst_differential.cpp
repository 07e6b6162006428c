// The bank tool's dump against mdb-export (mdbtools 1.0.0), table by table, byte for byte:
// files that Microsoft Access wrote (the shared Jet 4 samples and those that npm packages ship),
// banks of `qinglan-bank build` and `synth`, copies of them with encoded pages, and a corpus of
// damaged banks. A sound file must read the same through both. A damaged one may be refused by
// the reader with a clear error where mdb-export prints what it can (those are the reader's
// damage guards); when the reader does print a table, it must be mdb-export's table.
#include "BankReaders.h"
#include "DamagedBank.h"
#include "WrittenBank.h"

#include "jet/JetDatabase.h"
#include "jet/JetFormat.h"
#include "jet/JetHeader.h"
#include "jet/JetRc4.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace BankReaders;

namespace {

struct Outcome {
    bool finished = false; // ended by itself, in time, without a crash
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a reader with a time limit and, when `limitMemory` and where the system allows, a limit
// on its memory: libmdb loops on some damaged files, and on a chain of OLE links bent into a loop
// it allocates until memory runs out. (Not for the dump: built with AddressSanitizer it reserves
// terabytes of address space.)
Outcome runLimited(const QString &program, const QStringList &args, bool limitMemory = true)
{
    QProcess p;
#ifdef Q_OS_UNIX
    if (limitMemory) {
        p.setChildProcessModifier([] {
            const rlim_t bytes = rlim_t(2) << 30;
            rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_AS, &limit);
        });
    }
#endif
    p.start(program, args);
    Outcome o;
    if (!p.waitForStarted(30000))
        return o;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return o;
    }
    o.finished = p.exitStatus() == QProcess::NormalExit;
    o.exitCode = p.exitCode();
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

Outcome dump(const QString &file, const QString &table)
{
    return runLimited(QStringLiteral(QINGLAN_BANK_TOOL),
                      {QStringLiteral("dump"), file, table, QStringLiteral("--as-mdb-export")},
                      false);
}

Outcome mdbExport(const QString &file, const QString &table)
{
    return runLimited(QStringLiteral("mdb-export"), {file, table});
}

// The first line where two outputs part, for the failure message.
QString firstDifference(const QByteArray &ours, const QByteArray &theirs)
{
    const QList<QByteArray> a = ours.split('\n');
    const QList<QByteArray> b = theirs.split('\n');
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i), y = b.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n dump       %2\n mdb-export %3")
                .arg(i + 1)
                .arg(QString::fromUtf8(x.left(300)), QString::fromUtf8(y.left(300)));
    }
    return QStringLiteral("(same lines)");
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The file with a database key in its header and every page after the first encoded with it,
// as Access encodes a database: RC4 keyed with the key XOR the page number.
QByteArray encodePages(QByteArray bytes, quint32 key)
{
    auto *p = reinterpret_cast<unsigned char *>(bytes.data());
    const auto &stream = JetHeader::headerKeystream();
    for (int i = 0; i < 4; ++i) {
        const int at = JetFormat::kDatabaseKeyOffset + i;
        p[at] = static_cast<unsigned char>(key >> (8 * i)) ^
                stream[at - JetFormat::kMaskedBlockStart];
    }
    for (qsizetype page = 1; page * JetFormat::kPageSize < bytes.size(); ++page) {
        const quint32 k = key ^ quint32(page);
        const unsigned char keyBytes[4] = {
            static_cast<unsigned char>(k), static_cast<unsigned char>(k >> 8),
            static_cast<unsigned char>(k >> 16), static_cast<unsigned char>(k >> 24)};
        jetRc4(keyBytes, 4, p + page * JetFormat::kPageSize, JetFormat::kPageSize);
    }
    return bytes;
}

// The user tables mdbtools lists.
QStringList mdbTables(const QString &file)
{
    const Outcome o = runLimited(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
    QStringList names;
    for (const QByteArray &line : o.out.split('\n'))
        if (!line.isEmpty())
            names << QString::fromUtf8(line);
    return names;
}

struct Tally {
    int soundFiles = 0;
    int soundTables = 0;
    int damagedFiles = 0;
    int equal = 0;          // printed alike, byte for byte
    int bothRefused = 0;    // neither printed the table
    int readerRefused = 0;  // the reader's damage guards: mdb-export printed what it could
    int mdbExportFailed = 0; // mdb-export crashed, looped or ran out of memory
};
Tally tally;

} // namespace

class TestDifferential : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void soundFiles_data();
    void soundFiles();
    void damagedFiles_data();
    void damagedFiles();
    void jet3AndLaterFormatsAreRefused();
    void cleanupTestCase();

private:
    QString build(const QString &name, const QStringList &args);
    QTemporaryDir m_dir;
    QString m_synth;
    QString m_demo;
};

QString TestDifferential::build(const QString &name, const QStringList &args)
{
    const QString file = m_dir.filePath(name);
    const Run r = tool(QStringList(args) << QStringLiteral("-o") << file);
    if (r.exitCode != 0)
        qWarning("%s", r.err.constData());
    return r.exitCode == 0 ? file : QString();
}

void TestDifferential::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (runLimited(QStringLiteral("mdb-export"), {QStringLiteral("--version")}).exitCode != 0)
        QSKIP("mdb-export (Debian mdbtools) is not installed");
    m_demo = build(QStringLiteral("demo.slg"),
                   {QStringLiteral("build"), qEnvironmentVariable("QINGLAN_SOURCE_DIR") +
                                                 QStringLiteral("/resources/bank/questions.csv")});
    m_synth = build(QStringLiteral("synth.slg"),
                    {QStringLiteral("synth"), QStringLiteral("120"), QStringLiteral("--long-every"),
                     QStringLiteral("9")});
    QVERIFY(!m_demo.isEmpty() && !m_synth.isEmpty());
}

void TestDifferential::soundFiles_data()
{
    QTest::addColumn<QString>("file");
    // Written by Microsoft Access: the shared samples, and those that npm packages ship.
    const QString fixtures = qEnvironmentVariable("QINGLAN_JET4_FIXTURES");
    QStringList access;
    for (const QFileInfo &f : QDir(fixtures).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files))
        access << f.absoluteFilePath();
    const QDir samples(qEnvironmentVariable("QINGLAN_ACCESS_SAMPLES"));
    for (const QFileInfo &f : samples.entryInfoList({QStringLiteral("*.mdb")}, QDir::Files))
        access << f.absoluteFilePath();
    if (access.isEmpty())
        qWarning("no Access-made files: QINGLAN_JET4_FIXTURES and the npm samples are missing");
    for (const QString &file : access)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;

    // Banks of the bank tool: the demo bank, synthetic ones with long-value chains (one with a
    // reference usage map), and every encoding case.
    QTest::newRow("demo bank") << m_demo;
    QTest::newRow("synth 120, long every 9") << m_synth;
    QTest::newRow("synth 9000, seed 7, long every 301")
        << build(QStringLiteral("synth9000.slg"),
                 {QStringLiteral("synth"), QStringLiteral("9000"), QStringLiteral("--seed"),
                  QStringLiteral("7"), QStringLiteral("--long-every"), QStringLiteral("301")});
    const QString encodings = m_dir.filePath(QStringLiteral("encodings.csv"));
    QVERIFY(writeAll(encodings,
                     u"科目,题目内容,选项,标准答案,编号\n"
                     "\"网络安全\",\"短的题目\",\"ABCD options, all ASCII\",\"A\",1\n"
                     "\"网络安全\",\"一 is the first\",\"一;二\",\"B\",2\n"
                     ",\"NULL subject\",,,9\n"
                     "\"\",\"empty subject\",\"\",\"\",10\n"
                     "\"引号\"\"测试\"\"\",\"含有, 逗号和\n换行的题目 𠀀\",\"café; 😀\",\"√\",11\n"_qs
                             .toUtf8() +
                         (u"\"长\",\""_qs + QString(3000, u'题') + u"\",\""_qs +
                          QString(70000, u'选') + u"\",\"C\",12\n"_qs)
                             .toUtf8()));
    QTest::newRow("each encoding") << build(QStringLiteral("encodings.slg"),
                                            {QStringLiteral("build"), encodings});

    // Encoded pages: the database key in the header, RC4 over every other page.
    int encoded = 0;
    for (const auto &[name, source] :
         {std::pair{u"demo bank"_qs, m_demo},
          std::pair{u"V2000_no-password.mdb"_qs,
                    access.isEmpty() ? QString() : fixtures + u"/V2000_no-password.mdb"_qs}}) {
        const QByteArray bytes = readAll(source);
        if (bytes.isEmpty())
            continue;
        const QString file = m_dir.filePath(QStringLiteral("encoded-%1.mdb").arg(encoded++));
        QVERIFY(writeAll(file, encodePages(bytes, 0x5A3C9E11u)));
        QTest::newRow(qPrintable(u"encoded pages: "_qs + name)) << file;
    }
}

void TestDifferential::soundFiles()
{
    QFETCH(QString, file);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    ++tally.soundFiles;
    QStringList tables;
    try {
        tables = JetDatabase::open(file)->tableNames();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QCOMPARE(tables, mdbTables(file));
    QVERIFY(!tables.isEmpty());
    for (const QString &table : tables) {
        const Outcome theirs = mdbExport(file, table);
        QVERIFY2(theirs.finished && theirs.exitCode == 0, theirs.err.constData());
        const Outcome ours = dump(file, table);
        QVERIFY2(ours.finished && ours.exitCode == 0, ours.err.constData());
        QVERIFY2(ours.out == theirs.out,
                 qPrintable(table + u": "_qs + firstDifference(ours.out, theirs.out)));
        ++tally.soundTables;
    }
    // A bank also passes the tool's check, which reads it as the program does and then scans
    // its pages (decoded, when they are encoded).
    if (tables.contains(QStringLiteral("问题"))) {
        const Run check = tool({QStringLiteral("check"), file});
        QVERIFY2(check.exitCode == 0, check.err.constData());
    }
}

void TestDifferential::damagedFiles_data()
{
    QTest::addColumn<QString>("file");
    // The fuzzers' bank corpus and the inputs that once broke a reader.
    const QString source = qEnvironmentVariable("QINGLAN_SOURCE_DIR");
    for (const char *folder : {"/tests/fuzz/corpus/bank", "/tests/fuzz/regressions/bank"}) {
        for (const QFileInfo &f : QDir(source + QLatin1String(folder)).entryInfoList(QDir::Files))
            QTest::newRow(qPrintable(u"fuzz: "_qs + f.fileName())) << f.absoluteFilePath();
    }

    const QByteArray good = readAll(m_synth);
    QVERIFY(good.size() > 8 * JetFormat::kPageSize);
    int n = 0;
    const auto add = [&](const QString &name, const QByteArray &bytes) {
        const QString file = m_dir.filePath(QStringLiteral("damaged-%1.slg").arg(n++));
        QVERIFY(writeAll(file, bytes));
        QTest::newRow(qPrintable(name)) << file;
    };
    const qsizetype pages = good.size() / JetFormat::kPageSize;
    for (qsizetype page = 1; page < pages; ++page) {
        const qsizetype at = page * JetFormat::kPageSize;
        QByteArray b = good;
        b.replace(at, JetFormat::kPageSize, QByteArray(JetFormat::kPageSize, '\0'));
        add(QStringLiteral("page %1 zeroed").arg(page), b);
        b = good;
        b.replace(at + 1, JetFormat::kPageSize - 1, QByteArray(JetFormat::kPageSize - 1, '\xFF'));
        add(QStringLiteral("page %1 filled").arg(page), b);
        // The page's header and offset table kept, its rows overwritten.
        b = good;
        for (qsizetype i = at + 64; i < at + JetFormat::kPageSize; ++i)
            b[i] = char((i * 37) & 0xFF);
        add(QStringLiteral("page %1 rows garbage").arg(page), b);
        add(QStringLiteral("cut after page %1").arg(page), good.left(at));
    }
    // Single bytes changed where a reader looks: page headers, offset tables, row ends.
    QRandomGenerator random(29);
    for (int i = 0; i < 300; ++i) {
        QByteArray b = good;
        const qsizetype page = 1 + qsizetype(random.bounded(quint32(pages - 1)));
        const int offsets[] = {0, 4, 12, 14, 15, 16, 43, 45, 55, 59, 63 + 12};
        const int within = i % 3 == 0 ? offsets[random.bounded(int(std::size(offsets)))]
                                      : int(random.bounded(JetFormat::kPageSize));
        const qsizetype at = page * JetFormat::kPageSize + within;
        b[at] = char(quint8(b[at]) ^ (1u << random.bounded(8)));
        add(QStringLiteral("flip %1: page %2, byte %3").arg(i).arg(page).arg(within), b);
    }
    // Long-value chains bent into loops, and two memos sharing one chain, in a bank of sixty
    // questions of two links each.
    QVector<BankRecord> rows;
    for (int i = 0; i < 60; ++i)
        rows << WrittenBank::row("科目", QStringLiteral("第%1题").arg(i) + QString(2997, u'题'),
                                 "甲;乙", "A");
    const QString chained = m_dir.filePath(QStringLiteral("chains.slg"));
    QVERIFY(WrittenBank::write(chained, rows));
    const QByteArray chains = readAll(chained);
    add(QStringLiteral("chains loop on themselves"),
        DamagedBank::loopChains(chains, DamagedBank::Loop::Self, 0xFFFFFF));
    add(QStringLiteral("chains loop back, declared within"),
        DamagedBank::loopChains(chains, DamagedBank::Loop::PingPong, 5000));
    add(QStringLiteral("two memos share a chain"), DamagedBank::shareFirstChain(chains));
}

void TestDifferential::damagedFiles()
{
    QFETCH(QString, file);
    ++tally.damagedFiles;
    QStringList tables{QStringLiteral("问题")};
    try {
        const auto db = JetDatabase::open(file);
        for (const QString &t : db->tableNames())
            if (!tables.contains(t))
                tables << t;
    } catch (const std::exception &) {
    }
    for (const QString &table : tables) {
        const Outcome ours = dump(file, table);
        QVERIFY2(ours.finished, "the dump crashed or did not end");
        const bool read = ours.exitCode == 0;
        if (!read) {
            // Refused with exit code 1 and a message that names the file.
            QCOMPARE(ours.exitCode, 1);
            QVERIFY2(ours.err.contains(file.toUtf8()), ours.err.constData());
        }
        const Outcome theirs = mdbExport(file, table);
        if (!theirs.finished) {
            ++tally.mdbExportFailed;
            continue;
        }
        // mdb-export ends with 0 when it printed the table, whatever it skipped on the way.
        const bool theirRead = theirs.exitCode == 0;
        if (read) {
            QVERIFY2(theirRead, qPrintable(u"mdb-export refused what the dump printed: "_qs +
                                           QString::fromUtf8(theirs.err.left(300))));
            QVERIFY2(ours.out == theirs.out,
                     qPrintable(table + u": "_qs + firstDifference(ours.out, theirs.out)));
            ++tally.equal;
        } else if (theirRead) {
            ++tally.readerRefused;
        } else {
            ++tally.bothRefused;
        }
    }
}

// A file of another Jet version gets an error that says what it is, from the dump as from
// the program's reader.
void TestDifferential::jet3AndLaterFormatsAreRefused()
{
    QByteArray bytes = readAll(m_demo);
    for (const auto &[version, says] :
         {std::pair{0, "is not a Jet 4 database: it is a Jet 3 database (Access 97 or older)"},
          std::pair{3, "is not a Jet 4 database: it is an Access 2007 or later database"},
          std::pair{0x42, "is not a Jet 4 database: its format version 66 is unknown"}}) {
        bytes[JetFormat::kVersionOffset] = char(version);
        const QString file = m_dir.filePath(QStringLiteral("version-%1.mdb").arg(version));
        QVERIFY(writeAll(file, bytes));
        const Outcome ours = dump(file, QStringLiteral("问题"));
        QCOMPARE(ours.exitCode, 1);
        QVERIFY2(ours.err.contains(says), ours.err.constData());
        QVERIFY2(ours.err.contains("only Jet 4 files (Access 2000 to 2003) can be read"),
                 ours.err.constData());
    }
}

void TestDifferential::cleanupTestCase()
{
    qInfo("sound files: %d, %d tables, each printed alike byte for byte", tally.soundFiles,
          tally.soundTables);
    qInfo("damaged files: %d; tables printed alike %d, refused by both %d, refused by the "
          "reader's damage checks while mdb-export printed %d, mdb-export crashed or looped %d",
          tally.damagedFiles, tally.equal, tally.bothRefused, tally.readerRefused,
          tally.mdbExportFailed);
}

QTEST_GUILESS_MAIN(TestDifferential)
#include "tst_differential.moc"
