// The bank tool's command line: bad sources refused with the line at fault and no output
// left behind, usage errors, help, and find answering as the program's answer box would, from
// typed text and from pictures of pages.
#include "BankReaders.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace BankReaders;

namespace {

// The header row in the column order most rows use; kHeader.chopped(1) drops its final newline so
// a case can end it with CR LF instead.
const QByteArray kHeader = "科目,题目内容,选项,标准答案,编号\n";
const QByteArray kGoodRow = "\"网络安全\",\"第一题的内容\",\"A;B\",\"A\",1\n";

} // namespace

// Runs the bank tool through tool() and checks exit codes, stderr messages and what is left on
// disk. Several cases share files in m_dir: findJson reuses find.slg built by find, so it must run
// after find, and demoBank builds demo.slg once for every picture case.
class TestBankInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // If the temporary folder could not be made, every later writeFile would return an empty
        // path, so the run fails here first.
        QVERIFY(m_dir.isValid());
        // The pictures check which reading is taken, not how soon: a sanitizer build reads
        // several times slower than the window's time budget for further readings allows.
        qputenv("QINGLAN_READING_BUDGET_MS", "600000");
    }
    void badSource_data();
    void badSource();
    void failureKeepsExistingOutput();
    void outputThatMustNotBeReplaced_data();
    void outputThatMustNotBeReplaced();
    void acceptedSource_data();
    void acceptedSource();
    void findFragmentStartingWithDash_data();
    void findFragmentStartingWithDash();
    void usage_data();
    void usage();
    void find_data();
    void find();
    void findJson();
    void findImage_data();
    void findImage();
    void findImageWithoutModel();
    void findUnreadableImage();

private:
    // Writes bytes under name in m_dir, replacing any earlier file, and returns the full path, or
    // an empty string when the file cannot be opened.
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString demoBank();
    // Shared by all cases and removed with its contents when the test object goes away; a file
    // written by one case stays visible to the cases after it.
    QTemporaryDir m_dir;
};

QString TestBankInput::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // Truncate so that a shorter file written under a reused name such as bad.csv keeps no tail
    // from an earlier row.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(bytes);
    return path;
}

void TestBankInput::badSource_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing column")
        << QByteArray("科目,题目内容,选项,标准答案\n\"a\",\"b\",\"c\",\"d\"\n") << 1
        << u"lacks the column \"编号\""_qs;
    QTest::newRow("unknown column") << QByteArray("科目,题目内容,选项,标准答案,编号,备注\n") << 1
                                    << u"unknown column \"备注\""_qs;
    QTest::newRow("unterminated quote")
        << kHeader + kGoodRow + "\"网络安全\",\"题\",,\"A\",2\n\"科\",\"没有结束的引号\n,,\n"
        << 4 << u"unterminated quoted field"_qs;
    QTest::newRow("stray text after a quote")
        << kHeader + kGoodRow + "\"网络安全\"x,\"题\",,,2\n"
        << 3 << u"unexpected character after a closing quote"_qs;
    QTest::newRow("too few fields") << kHeader + kGoodRow + "\"网络安全\",\"题\",\"A\"\n"
                                    << 3 << u"3 fields where the header has 5"_qs;
    QTest::newRow("duplicate question")
        << kHeader + kGoodRow +
               "\"保密\",\"另一题\",,\"B\",2\n\"网络安全\",\"第一题的内容\",,\"C\",3\n"
        << 4 << u"repeats the question of line 2"_qs;
    QTest::newRow("empty question") << kHeader + kGoodRow + "\"网络安全\",\"\",\"A;B\",\"A\",2\n"
                                    << 3 << u"\"题目内容\" is empty"_qs;
    // Two adjacent commas leave the field with no quotes at all, which must count as empty just as
    // "" does.
    QTest::newRow("NULL question") << kHeader + "\"网络安全\",,\"A;B\",\"A\",2\n"
                                   << 2 << u"\"题目内容\" is empty"_qs;
    // 256 one-byte characters in the first column exceed the limit of 255 by one.
    QTest::newRow("text over 255 characters")
        << kHeader + kGoodRow + "\"" + QByteArray(256, 'x') + "\",\"题\",,\"A\",2\n"
        << 3 << u"\"科目\" holds 256 characters"_qs;
    // 256 copies of a character that takes three bytes in UTF-8: the limit counts characters, so
    // the message says 256, not 768.
    QTest::newRow("answer over 255 characters")
        << kHeader + "\"科\",\"题\",,\"" + QString(256, u'答').toUtf8() + "\",2\n"
        << 2 << u"\"标准答案\" holds 256 characters"_qs;
    QTest::newRow("non-numeric number") << kHeader + kGoodRow + "\"科\",\"题\",,\"A\",12a\n"
                                        << 3 << u"\"编号\" is \"12a\""_qs;
    // Zero is refused although it parses as a number, so given numbers must start at 1.
    QTest::newRow("zero number") << kHeader + "\"科\",\"题\",,\"A\",0\n"
                                 << 2 << u"\"编号\" is \"0\""_qs;
    QTest::newRow("repeated number") << kHeader + kGoodRow + "\"科\",\"题\",,\"A\",1\n"
                                     << 3 << u"\"编号\" 1 repeats the number of line 2"_qs;
    // A lead byte followed directly by a quote is an incomplete UTF-8 sequence.
    QTest::newRow("invalid UTF-8") << kHeader + kGoodRow + "\"科\",\"题\xE9\",,\"A\",2\n"
                                   << 3 << u"not valid UTF-8"_qs;
    // These three bytes would encode a UTF-16 surrogate, which UTF-8 forbids even though the byte
    // pattern looks well formed.
    QTest::newRow("UTF-16 surrogate in UTF-8") << kHeader + "\"科\",\"\xED\xA0\x80\",,\"A\",2\n"
                                               << 2 << u"not valid UTF-8"_qs;
    QTest::newRow("empty file") << QByteArray() << 1 << u"header row is missing"_qs;
    // Files saved in another form say what they are, not what a byte or a quote looks like.
    const QString utf16Source = QString::fromUtf8(kHeader + kGoodRow);
    // Copies the QString's UTF-16 code units in host byte order; on a little-endian host that
    // matches the FF FE mark added in the next row.
    const QByteArray utf16(reinterpret_cast<const char *>(utf16Source.utf16()),
                           utf16Source.size() * 2);
    QTest::newRow("UTF-16 with a byte-order mark")
        << "\xFF\xFE" + utf16 << 1 << u"the file is UTF-16 text"_qs;
    // Without the mark the tool must still tell from the zero bytes that ASCII characters get in
    // UTF-16 what the file is.
    QTest::newRow("UTF-16 without a mark") << utf16 << 1 << u"zero bytes, as UTF-16"_qs;
    QTest::newRow("CR alone ends the lines")
        << QByteArray(kHeader + kGoodRow).replace('\n', '\r') << 1 << u"lines end in CR alone"_qs;
    // A line break inside a quoted field counts: the error is on the line it happens on.
    QTest::newRow("after a multi-line field")
        << kHeader + "\"科\",\"两行\n的题目\",,\"A\",1\n\"科\",\"题\",,\"A\",x\n"
        << 4 << u"\"编号\" is \"x\""_qs;
}

void TestBankInput::badSource()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, line);
    QFETCH(QString, message);
    const QString source = writeFile(QStringLiteral("bad.csv"), csv);
    const QString output = m_dir.filePath(QStringLiteral("bad.slg"));
    // Removes output left by an earlier row so the existence check below tests this run only.
    QFile::remove(output);
    const Run r = tool({QStringLiteral("build"), source, QStringLiteral("-o"), output});
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("%1:%2: ").arg(source).arg(line)), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(!QFile::exists(output));
    // Nothing half-written either: the folder holds only the source.
    QDir dir(m_dir.path());
    // The prefix match also catches any entry whose name only begins with bad.slg, such as one
    // with a suffix added.
    for (const QString &name : dir.entryList(QDir::Files))
        QVERIFY2(!name.startsWith(QLatin1String("bad.slg")), qPrintable(name));
}

// kGoodRow twice makes a repeated question, so build fails, and the bytes already at the output
// path must be unchanged afterwards.
void TestBankInput::failureKeepsExistingOutput()
{
    const QString output = writeFile(QStringLiteral("existing.slg"), "an older bank");
    const QString source = writeFile(QStringLiteral("dup.csv"), kHeader + kGoodRow + kGoodRow);
    const Run r = tool({QStringLiteral("build"), source, QStringLiteral("-o"), output});
    QCOMPARE(r.exitCode, 1);
    QFile f(output);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("an older bank"));
}

void TestBankInput::outputThatMustNotBeReplaced_data()
{
    // Each kind names a way outputThatMustNotBeReplaced prepares the output path, paired with the
    // message piece the tool must print for it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("the source itself") << "source"
                                       << "is the source file itself";
    QTest::newRow("the source by another name") << "source, other spelling"
                                                << "is the source file itself";
    QTest::newRow("a hard link to the source") << "hard link"
                                               << "is the source file itself";
    QTest::newRow("a link to the source") << "link to source"
                                          << "is a symbolic link";
    QTest::newRow("a link to another file") << "link"
                                            << "is a symbolic link";
    QTest::newRow("a dangling link") << "dangling"
                                     << "is a symbolic link";
    QTest::newRow("a device node") << "device"
                                   << "is not a plain file";
    QTest::newRow("a named pipe") << "fifo"
                                  << "is not a plain file";
    QTest::newRow("a folder") << "folder"
                              << "is not a plain file";
}

// The output of build is a name the user gives; whatever already stands there and is not a
// plain file other than the source stays as it was, and the tool says why.
void TestBankInput::outputThatMustNotBeReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // A folder of its own per row, so the links, pipes and nodes made here never reach m_dir and
    // go away with the row.
    QTemporaryDir dir;
    const QByteArray csv = kHeader + kGoodRow;
    const QString source = dir.filePath(QStringLiteral("bank.csv"));
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
    }
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    QString output = dir.filePath(QStringLiteral("out.slg"));
    // Encoded before output may be reassigned below; the link, node and pipe branches all create
    // their entry at out.slg through this name.
    const QByteArray out = QFile::encodeName(output);
    if (kind == u"source") {
        output = source;
    } else if (kind == u"source, other spelling") {
        // The same file reached through "/./", so a plain comparison of path strings with the
        // source would not catch it.
        output = dir.path() + QStringLiteral("/./bank.csv");
    } else if (kind == u"hard link") {
        // A hard link shares the source's inode, so only a check of file identity, not of names,
        // can tell it is the source.
        QVERIFY(::link(QFile::encodeName(source).constData(), out.constData()) == 0);
    } else if (kind == u"link to source") {
        QVERIFY(::symlink(QFile::encodeName(source).constData(), out.constData()) == 0);
    } else if (kind == u"link" || kind == u"dangling") {
        // Only "link" writes other.txt; for "dangling" it is never made, so the symbolic link
        // points at nothing.
        if (kind == u"link") {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
        }
        QVERIFY(::symlink(QFile::encodeName(other).constData(), out.constData()) == 0);
    } else if (kind == u"device") {
        // Making a character device usually needs privileges, so the row is skipped rather than
        // failed when mknod refuses.
        if (::mknod(out.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (needs root)");
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(out.constData(), 0600) == 0);
    } else {
        // The remaining kind, folder, puts a directory at out.slg.
        QVERIFY(QDir().mkdir(output));
    }
    struct stat before {};
    // lstat, not stat, so a symbolic link is recorded itself rather than the file it points at;
    // inode and mode are compared with the values after the run.
    QVERIFY(::lstat(QFile::encodeName(output).constData(), &before) == 0);

    const Run r = tool({QStringLiteral("build"), source, QStringLiteral("-o"), output});
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    struct stat after {};
    QVERIFY(::lstat(QFile::encodeName(output).constData(), &after) == 0);
    // The same inode and mode mean the entry was neither replaced by a new file nor changed in
    // type.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QFile f(source);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), csv);
    // other.txt exists only in the link row, where it was written; in the dangling row the tool
    // must not have created it through the link.
    QCOMPARE(QFile::exists(other), kind == u"link");
    // filter matches substrings, so any leftover entry containing out.slg. in its name fails the
    // row; Hidden and System widen the listing to dot files and entries that are not regular
    // files.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 .filter(QStringLiteral("out.slg."))
                 .size(),
             0);
}

void TestBankInput::acceptedSource_data()
{
    QTest::addColumn<QByteArray>("csv");
    // Dump prints columns in its own fixed order and writes empty fields without quotes, as every
    // expected dump shows.
    QTest::addColumn<QByteArray>("dump"); // what dump prints for the bank built from csv
    const QByteArray dumpHeader = "科目,标准答案,编号,题目内容,选项\n";
    QTest::newRow("mdb-export column order")
        << QByteArray("科目,标准答案,编号,题目内容,选项\n\"科\",\"A\",5,\"题\",\"A;B\"\n")
        << dumpHeader + "\"科\",\"A\",5,\"题\",\"A;B\"\n";
    // Starts with the UTF-8 byte order mark, ends lines with CR LF and leaves the last row
    // unterminated; the second row's empty 标准答案 comes out unquoted.
    QTest::newRow("CR LF, byte order mark, no final line end")
        << "\xEF\xBB\xBF" + kHeader.chopped(1) + "\r\n\"科\",\"题\",,\"A\",1\r\n\"科\",\"题二\",,,2"
        << dumpHeader + "\"科\",\"A\",1,\"题\",\n\"科\",,2,\"题二\",\n";
    // Doubled quotes stand for one quote, and the CR LF inside the quoted second field survives
    // into the dump, unlike the line ends between rows.
    QTest::newRow("quotes, commas and line breaks inside values")
        << kHeader + "\"a \"\"b\"\"\",\"x,\r\ny\",\"\"\"q\"\"\",\"\",3\n"
        << dumpHeader + "\"a \"\"b\"\"\",,3,\"x,\r\ny\",\"\"\"q\"\"\"\n";
    // Rows without a number get numbers after the highest one given, in file order: 40 is given,
    // so 一 becomes 41 and 三 becomes 42.
    QTest::newRow("numbers filled in after the highest")
        << kHeader + "\"科\",\"一\",,,\n\"科\",\"二\",,,40\n\"科\",\"三\",,,\n"
        << dumpHeader + "\"科\",,41,\"一\",\n\"科\",,40,\"二\",\n\"科\",,42,\"三\",\n";
}

void TestBankInput::acceptedSource()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, dump);
    const QString source = writeFile(QStringLiteral("good.csv"), csv);
    const QString bank = m_dir.filePath(QStringLiteral("good.slg"));
    const Run build = tool({QStringLiteral("build"), source, QStringLiteral("-o"), bank});
    // Shows the tool's stderr if the build fails, before the dump is compared byte for byte.
    QVERIFY2(build.exitCode == 0, build.err.constData());
    QCOMPARE(tool({QStringLiteral("dump"), bank}).out, dump);
}

void TestBankInput::findFragmentStartingWithDash_data()
{
    // Each row holds find's arguments with %1 for the bank path, the exit code expected, and a
    // piece of the question expected on stdout.
    QTest::addColumn<QStringList>("args"); // %1 stands for the bank
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("found"); // the question found, or empty
    QTest::newRow("fragment after the bank")
        << QStringList{"%1", "-5的绝对值"} << 0 << "-5的绝对值是多少";
    QTest::newRow("after --") << QStringList{"--", "%1", "-5的绝对值"} << 0 << "-5的绝对值是多少";
    QTest::newRow("--json first, then --")
        << QStringList{"--json", "--", "%1", "-5的绝对值是"} << 0 << "-5的绝对值是多少";
    QTest::newRow("fragment, then --json")
        << QStringList{"%1", "-5的绝对值", "--json"} << 0 << "-5的绝对值是多少";
    // Only the first dash word after the bank counts as a fragment; a later one is parsed as an
    // option and gives a usage error, exit code 2.
    QTest::newRow("a second dash word is no fragment")
        << QStringList{"%1", "-5的绝对值", "-x"} << 2 << "";
    // Before the bank a dash word is still read as an option, so -x is unknown.
    QTest::newRow("before the bank it is an option")
        << QStringList{"-x", "%1", "第一题"} << 2 << "";
}

void TestBankInput::findFragmentStartingWithDash()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, found);
    // The only question begins with a dash, so a fragment of it looks like an option.
    const QString source =
        writeFile(QStringLiteral("dash.csv"), kHeader + "\"数学\",\"-5的绝对值是多少\",,\"5\",1\n");
    const QString bank = m_dir.filePath(QStringLiteral("dash.slg"));
    QCOMPARE(tool({QStringLiteral("build"), source, QStringLiteral("-o"), bank}).exitCode, 0);
    QStringList command{QStringLiteral("find")};
    for (const QString &arg : args)
        command << (arg == u"%1" ? bank : arg);
    const Run r = tool(command);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, exitCode);
    // Failing rows have no question to find, so for them only the unknown-option message is
    // checked.
    if (exitCode == 0)
        QVERIFY2(QString::fromUtf8(r.out).contains(found), r.out.constData());
    else
        QVERIFY(r.err.contains("unknown option"));
}

void TestBankInput::usage_data()
{
    // Exit code 2 marks a usage error, 1 a source or bank that cannot be opened, and 0 a help
    // request.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{u"convert"_qs} << 2;
    QTest::newRow("build without -o") << QStringList{u"build"_qs, u"a.csv"_qs} << 2;
    QTest::newRow("build with two sources")
        << QStringList{u"build"_qs, u"a.csv"_qs, u"b.csv"_qs, u"-o"_qs, u"x"_qs} << 2;
    QTest::newRow("-o without value") << QStringList{u"build"_qs, u"a.csv"_qs, u"-o"_qs} << 2;
    QTest::newRow("unknown option") << QStringList{u"dump"_qs, u"--all"_qs, u"x.slg"_qs} << 2;
    QTest::newRow("synth count") << QStringList{u"synth"_qs, u"many"_qs, u"-o"_qs, u"x"_qs} << 2;
    QTest::newRow("find without fragment") << QStringList{u"find"_qs, u"x.slg"_qs} << 2;
    QTest::newRow("find, picture without bank")
        << QStringList{u"find"_qs, u"--image"_qs, u"p.png"_qs} << 2;
    QTest::newRow("find, fragment and picture")
        << QStringList{u"find"_qs, u"x.slg"_qs, u"题"_qs, u"--image"_qs, u"p.png"_qs} << 2;
    QTest::newRow("find, --image without picture")
        << QStringList{u"find"_qs, u"x.slg"_qs, u"--image"_qs} << 2;
    QTest::newRow("missing source")
        << QStringList{u"build"_qs, u"/nonexistent/a.csv"_qs, u"-o"_qs, u"x.slg"_qs} << 1;
    QTest::newRow("missing bank") << QStringList{u"dump"_qs, u"/nonexistent/x.slg"_qs} << 1;
    // One help row per command plus one for --help alone; the empty string stands for the bare
    // form and adds no command to args.
    for (const char *command : {"", "build", "dump", "check", "synth", "find"}) {
        QStringList args;
        if (*command)
            args << QString::fromLatin1(command);
        args << u"--help"_qs;
        // For the empty command the row name becomes " --help", with a leading space.
        QTest::addRow("%s --help", command) << args << 0;
    }
}

void TestBankInput::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const Run r = tool(args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, exitCode);
    // Help must go to stdout starting with the usage line; every error must write something to
    // stderr.
    if (exitCode == 0)
        QVERIFY(r.out.startsWith("Usage: qinglan-bank"));
    else
        QVERIFY(!r.err.isEmpty());
}

void TestBankInput::find_data()
{
    // Each row gives a fragment and the exact stdout lines find must print against the bank built
    // in find.
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QStringList>("lines");
    const QStringList guidance = {
        u"未找到答案，请确认软件为最新版本，请到官网www.qinglan.example下载!"_qs,
        u"请确认复制的只是问题，问题前后不包括其他字符"_qs, u"如果还未找到答案，请联系我们！"_qs};
    // A hit prints subject, question, options and answer on one line each; the subject label uses
    // a full-width colon, the other three an ASCII one.
    QTest::newRow("found") << u"第一题"_qs
                           << QStringList{u"科目：网络安全"_qs, u"题目内容:第一题的内容"_qs,
                                          u"选项:A;B"_qs, u"标准答案:A"_qs};
    // 题的内容 is in both 第一题的内容 and 第二题的内容; the later row is shown, with a note, between question and
    // options, that two questions matched.
    QTest::newRow("last of several wins")
        << u"题的内容"_qs
        << QStringList{u"科目：保密"_qs, u"题目内容:第二题的内容"_qs,
                       u"注：共有2道题含有这段文字，这是第1道，答案未必是你要的这道题，"
                       u"请多复制一些题目内容。Ctrl+↓ 下一道，Ctrl+↑ 上一道"_qs,
                       u"选项:"_qs, u"标准答案:正确"_qs};
    QTest::newRow("nothing matches") << u"没有这样的题"_qs << guidance;
    // 无科目 is in the third row, whose subject is empty, yet find prints the same guidance as when
    // nothing matches.
    QTest::newRow("empty subject shows guidance") << u"无科目"_qs << guidance;
}

void TestBankInput::find()
{
    QFETCH(QString, fragment);
    QFETCH(QStringList, lines);
    // Three rows: kGoodRow, a 保密 row with empty options, and a row with an empty subject.
    const QString source =
        writeFile(QStringLiteral("find.csv"),
                  kHeader + kGoodRow +
                      "\"保密\",\"第二题的内容\",,\"正确\",2\n\"\",\"无科目的题\",,\"A\",3\n");
    const QString bank = m_dir.filePath(QStringLiteral("find.slg"));
    QCOMPARE(tool({QStringLiteral("build"), source, QStringLiteral("-o"), bank}).exitCode, 0);
    const Run r = tool({QStringLiteral("find"), bank, fragment});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Not a terminal: no colour codes.
    QVERIFY(!r.out.contains('\x1b'));
    // The whole output is compared, so an extra line, a colour code or a missing final newline all
    // fail.
    QCOMPARE(QString::fromUtf8(r.out), lines.join(u'\n') + u'\n');
}

// Uses find.slg left in m_dir by find, which QTest runs first because slots run in declaration
// order; run on its own this case fails at the existence check.
void TestBankInput::findJson()
{
    const QString bank = m_dir.filePath(QStringLiteral("find.slg"));
    QVERIFY(QFile::exists(bank));
    const Run r = tool({QStringLiteral("find"), bank, u"二题"_qs, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject row = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(row.value(u"科目"_qs).toString(), u"保密"_qs);
    QCOMPARE(row.value(u"题目内容"_qs).toString(), u"第二题的内容"_qs);
    // An empty options field comes back as an empty string.
    QCOMPARE(row.value(u"选项"_qs).toString(), QString());
    QCOMPARE(row.value(u"标准答案"_qs).toString(), u"正确"_qs);
    // No match prints the JSON literal null followed by a newline.
    QCOMPARE(tool({QStringLiteral("find"), bank, u"不存在"_qs, QStringLiteral("--json")}).out,
             QByteArray("null\n"));
}

// Builds demo.slg into m_dir only if it is not already there and returns its path; a failed build
// is only logged, so the calling case then fails at find instead.
QString TestBankInput::demoBank()
{
    // The demo bank, built from the source the pictures were drawn from.
    const QString bank = m_dir.filePath(QStringLiteral("demo.slg"));
    if (!QFile::exists(bank)) {
        // QINGLAN_SOURCE_DIR must name the source tree; when it is unset the path starts at
        // /resources and the build fails.
        const QString source = qEnvironmentVariable("QINGLAN_SOURCE_DIR") +
                               QStringLiteral("/resources/bank/questions.csv");
        const Run r = tool({QStringLiteral("build"), source, QStringLiteral("-o"), bank});
        if (r.exitCode != 0)
            qWarning("%s", r.err.constData());
    }
    return bank;
}

void TestBankInput::findImage_data()
{
    // Each row names a picture in the test pictures folder and the 题目内容 that find must return for
    // it, or an empty string when no row may be found.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("question"); // empty: not in the bank
    QTest::newRow("block with options, WenQuanYi 14 px")
        << u"in-bank-wqy-options.png"_qs << u"国家秘密的密级分为(  )三级。"_qs;
    QTest::newRow("stem with number, label and score, Noto Sans 16 px")
        << u"in-bank-noto-stem.png"_qs
        << u"涉密计算机可以在确保安全的情况下临时接入互联网查阅资料。"_qs;
    QTest::newRow("AR PL UMing 17 px at 150%")
        << u"in-bank-uming-150.png"_qs << u"使用普通手机在涉密场所拍照属于违反保密规定的行为。"_qs;
    QTest::newRow("a question the bank lacks") << u"not-in-bank.png"_qs << QString();
    // Read "闭作权…" the usual way, which finds nothing; read again with larger lines.
    QTest::newRow("AR PL UMing 15 px, found by a second reading")
        << u"in-bank-uming-15-read-again.png"_qs << u"著作权自作品____之日起产生。"_qs;
    // Every reading of it is looked up, and none may find the question it was made from.
    QTest::newRow("a bank question with a negation added, AR PL UMing 18 px")
        << u"meaning-changed-uming.png"_qs << QString();
}

// Runs find on the picture with --json, checks that the text read is reported in the JSON and on
// stderr, then checks the row; for a no-match row it also runs the text form, which must start
// with the guidance.
void TestBankInput::findImage()
{
    QFETCH(QString, picture);
    QFETCH(QString, question);
    const QString bank = demoBank();
    // The macro is a string literal, joined to "/" at compile time.
    const QString path = QStringLiteral(QINGLAN_TEST_PICTURES "/") + picture;
    const Run json = tool(
        {QStringLiteral("find"), bank, QStringLiteral("--image"), path, QStringLiteral("--json")});
    QVERIFY2(json.exitCode == 0, json.err.constData());
    const QJsonObject out = QJsonDocument::fromJson(json.out).object();
    const QString read = out.value(u"read"_qs).toString();
    // What was read is shown as well, on stderr for the text output.
    QVERIFY2(!read.isEmpty(), json.out.constData());
    // read is known to be non-empty here, so this check cannot pass on an empty string.
    QVERIFY(json.err.contains(read.toUtf8()));
    if (question.isEmpty()) {
        QVERIFY2(out.value(u"row"_qs).isNull(), json.out.constData());
        const Run text = tool({QStringLiteral("find"), bank, QStringLiteral("--image"), path});
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(QString::fromUtf8(text.out).startsWith(u"未找到答案"_qs), text.out.constData());
        return;
    }
    const QJsonObject row = out.value(u"row"_qs).toObject();
    QVERIFY2(!row.isEmpty(), json.out.constData());
    QCOMPARE(row.value(u"题目内容"_qs).toString(), question);
}

// Points TESSDATA_PREFIX at an empty folder so no recognition model is there; find must then fail
// with exit code 1, print nothing on stdout, and name both the missing model and that folder.
void TestBankInput::findImageWithoutModel()
{
    QTemporaryDir empty;
    const QByteArray old = qgetenv("TESSDATA_PREFIX");
    const bool had = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    // The tool run below inherits this environment.
    qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
    const Run r = tool({QStringLiteral("find"), demoBank(), QStringLiteral("--image"),
                        QStringLiteral(QINGLAN_TEST_PICTURES "/in-bank-noto-stem.png")});
    // Restored before any check, since a failing QVERIFY returns at once and would leave the
    // variable pointing at a removed folder for later cases.
    had ? qputenv("TESSDATA_PREFIX", old) : qunsetenv("TESSDATA_PREFIX");
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(u"找不到文字识别模型 chi_sim.traineddata"_qs), qPrintable(err));
    QVERIFY2(err.contains(empty.path()), qPrintable(err));
}

void TestBankInput::findUnreadableImage()
{
    // Plain text under a .png name, so the name alone cannot make it readable.
    const QString notAPicture = writeFile(QStringLiteral("not-a-picture.png"), "plain text");
    const Run r =
        tool({QStringLiteral("find"), demoBank(), QStringLiteral("--image"), notAPicture});
    // Exit code 1, as for other input that cannot be read, not 2 as for a usage error.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("cannot read the picture"), r.err.constData());
}

// Runs every test slot without creating a GUI application object.
QTEST_GUILESS_MAIN(TestBankInput)
#include "tst_bankinput.moc"
