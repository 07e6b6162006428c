// The settings file when the folder or the file refuses part of what a write needs: a folder that
// takes no new file (the write goes in place), a file that cannot be read (it is not rebuilt from
// nothing), and a disk too full for the file to grow in place. As root, permissions stop nothing,
// so the writes run with the file-system identity of an ordinary user (setfsuid).
#include "ScratchMount.h"

#include "base/AppError.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// For the life of the object, file access of this thread is checked as for an ordinary user.
// Without root the process is one already and nothing changes.
class OrdinaryUserFileAccess {
public:
    OrdinaryUserFileAccess()
    {
        if (geteuid() != 0)
            return;
        setfsuid(kNobody);
        m_active = setfsuid(kNobody) == int(kNobody);
    }
    ~OrdinaryUserFileAccess()
    {
        if (m_active)
            setfsuid(0);
    }
    OrdinaryUserFileAccess(const OrdinaryUserFileAccess &) = delete;
    OrdinaryUserFileAccess &operator=(const OrdinaryUserFileAccess &) = delete;
    bool ok() const { return m_active || geteuid() != 0; }

private:
    bool m_active = false;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

ino_t inode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Writes the two flags as the exit does; the error's text, or an empty string.
QString writeFlags(const QString &path, bool homePage, bool top)
{
    try {
        const IniFile ini(path);
        ini.WriteBool("Config", "SetHomePage", homePage);
        ini.WriteBool("Config", "SetTop", top);
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestSettingsAccess : public QObject {
    Q_OBJECT
private slots:
    void writeWhereAccessIsLimited_data();
    void writeWhereAccessIsLimited();
    void fullDiskLeavesTheFileAsItWas();
    void fullDiskKeepsTheOldFile();
    void writeRefusesWhatIsNoPlainFile_data();
    void writeRefusesWhatIsNoPlainFile();
    void readNeverWaitsOnAPipe();
};

void TestSettingsAccess::writeWhereAccessIsLimited_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("readsStored"); // whether the start-up read sees SetTop=0
    // Writable folder and file: replaced through a new file, as always.
    QTest::newRow("both writable") << 0777 << 0666 << true << true;
    // The folder takes no new file, the file can be changed: written where it stands.
    QTest::newRow("folder refuses new files") << 0555 << 0666 << true << true;
    // Nothing may change the file.
    QTest::newRow("folder and file read-only") << 0555 << 0444 << false << true;
    QTest::newRow("file read-only") << 0777 << 0444 << false << true;
    // The file can be written but not read: rewriting it would drop the other sections.
    QTest::newRow("file unreadable") << 0777 << 0222 << false << false;
    QTest::newRow("file unreadable, folder refuses") << 0555 << 0222 << false << false;
}

void TestSettingsAccess::writeWhereAccessIsLimited()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, written);
    QFETCH(bool, readsStored);
    QTemporaryDir top;
    QVERIFY(QFile::setPermissions(top.path(), QFileDevice::Permissions(0x7755)));
    const QString folder = top.filePath("program");
    QVERIFY(QDir().mkdir(folder));
    const QString config = QDir(folder).filePath("Config.ini");
    const QByteArray before(
        "; kept\r\n[Window]\nLeft=10\n[Config]\r\nSetHomePage=1\r\nSetTop=0\r\n");
    QVERIFY(writeAll(config, before));
    QVERIFY(::chmod(QFile::encodeName(config).constData(), mode_t(fileMode)) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
    const ino_t inodeBefore = inode(config);

    QString failure;
    bool topOnAtStart = true;
    {
        OrdinaryUserFileAccess user;
        QVERIFY2(user.ok(), "cannot take an ordinary user's file access");
        topOnAtStart = IniFile(config).ReadBool("Config", "SetTop", true);
        failure = writeFlags(config, false, true);
    }
    QCOMPARE(topOnAtStart, !readsStored);
    if (written) {
        QCOMPARE(failure, QString());
        QCOMPARE(
            readAll(config),
            QByteArray("; kept\r\n[Window]\nLeft=10\n[Config]\r\nSetHomePage=0\r\nSetTop=1\r\n"));
    } else {
        QCOMPARE(failure, QStringLiteral("Unable to write to %1").arg(config));
        QCOMPARE(readAll(config), before);
    }
    // In place means the same file; no temporary file is left in either case.
    if (folderMode == 0555)
        QCOMPARE(inode(config), inodeBefore);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"Config.ini"});
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
}

// Written in place, a file that must grow on a full disk keeps its old content rather than
// being overwritten at its start and cut off at its end.
void TestSettingsAccess::fullDiskLeavesTheFileAsItWas()
{
    ScratchMount folder(QStringLiteral("size=4k,mode=0555"));
    if (!folder.ok())
        QSKIP(qPrintable(QStringLiteral("small file system not available: ") + folder.why()));
    const QString config = QDir(folder.path()).filePath("Config.ini");
    // One page of the file system's one page, nearly all of it the user's own notes.
    const QByteArray before =
        "[Notes]\r\n; " + QByteArray(4040, 'n') + "\r\n[Config]\r\nSetHomePage=1\r\nSetTop=0\r\n";
    QVERIFY(before.size() < 4096);
    QVERIFY(writeAll(config, before));
    QVERIFY(QFile::setPermissions(config, QFileDevice::Permissions(0x6666)));

    OrdinaryUserFileAccess user;
    QVERIFY2(user.ok(), "cannot take an ordinary user's file access");
    // The same length: fits where it stands.
    QCOMPARE(writeFlags(config, true, true), QString());
    QByteArray expected = before;
    expected.replace("SetTop=0", "SetTop=1");
    QCOMPARE(readAll(config), expected);
    // A new key makes the file longer than the disk holds.
    try {
        IniFile(config).WriteBool("Config", "WatchClipboard", true);
        QFAIL("a write the disk cannot hold must fail");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to write to %1").arg(config));
    }
    QCOMPARE(readAll(config), expected);
}

// Replaced through a new file, the settings must survive a disk with no room for that file: the
// write fails with the message and the old file stays whole, foreign sections and all.
void TestSettingsAccess::fullDiskKeepsTheOldFile()
{
    ScratchMount folder(QStringLiteral("size=16k"));
    if (!folder.ok())
        QSKIP(qPrintable(QStringLiteral("small file system not available: ") + folder.why()));
    const QString config = QDir(folder.path()).filePath("Config.ini");
    const QByteArray before = "[Window]\r\nLeft=10\r\n[Config]\r\nSetHomePage=1\r\nSetTop=0\r\n";
    QVERIFY(writeAll(config, before));
    // Fill every page that is left.
    QFile filler(QDir(folder.path()).filePath("filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) {
    }
    filler.close();

    QCOMPARE(writeFlags(config, false, true), QStringLiteral("Unable to write to %1").arg(config));
    QCOMPARE(readAll(config), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Config.ini", "filler"}));
}

void TestSettingsAccess::writeRefusesWhatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file elsewhere") << "link";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
}

// The settings are written into the program folder, which a hostile user may have filled: a
// link there must not carry the write to another file, nor replace a device.
void TestSettingsAccess::writeRefusesWhatIsNoPlainFile()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString config = QDir(folder.path()).filePath("Config.ini");
    const QString target = QDir(elsewhere.path()).filePath("someone-elses.txt");
    const QByteArray targetBytes = "[Config]\r\nSetTop=0\r\n";
    const QByteArray path = QFile::encodeName(config);
    if (kind == u"link") {
        QVERIFY(writeAll(target, targetBytes));
        QVERIFY(::symlink(QFile::encodeName(target).constData(), path.constData()) == 0);
    } else if (kind == u"dangling") {
        QVERIFY(::symlink(QFile::encodeName(target).constData(), path.constData()) == 0);
    } else if (kind == u"device") {
        QVERIFY(::symlink("/dev/null", path.constData()) == 0);
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else {
        QVERIFY(QDir().mkdir(config));
    }
    struct stat before {};
    QVERIFY(::lstat(path.constData(), &before) == 0);

    QCOMPARE(writeFlags(config, false, true), QStringLiteral("Unable to write to %1").arg(config));

    struct stat after {};
    QVERIFY(::lstat(path.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(QFile::exists(target), kind == u"link");
    if (kind == u"link")
        QCOMPARE(readAll(target), targetBytes);
    struct stat null {};
    QVERIFY(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"Config.ini"});
}

// A named pipe or an endless device as the settings file reads as no file, at once: the start
// must not wait for a writer that never comes, nor read without end.
void TestSettingsAccess::readNeverWaitsOnAPipe()
{
    QTemporaryDir folder;
    const QString fifo = QDir(folder.path()).filePath("Config.ini");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString zero = QDir(folder.path()).filePath("zero.ini");
    QVERIFY(::symlink("/dev/zero", QFile::encodeName(zero).constData()) == 0);
    for (const QString &path : {fifo, zero}) {
        std::future<bool> read = std::async(std::launch::async, [path] {
            return IniFile(path).ReadBool("Config", "SetTop", true);
        });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Free the reader stuck in open(): a writer comes and goes at once.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            read.wait();
            QFAIL(qPrintable(path + QStringLiteral(" was still being read after 5 s")));
        }
        QCOMPARE(read.get(), true);
    }
}

QTEST_GUILESS_MAIN(TestSettingsAccess)
#include "tst_settingsaccess.moc"
