/*
 * Tests the program's life from creation to exit against a fresh temporary program folder for each
 * test. Each test builds an Application or a bare TForm1 on that folder, and ErrorGuard's reporter
 * collects every reported message in m_errors instead of showing a box. The tests then check the
 * bytes of the unpacked bank and of Config.ini, the option boxes, the window's topmost state and
 * the exact messages reported. init and cleanup set up and tear down the folder and the reporter
 * around every test.
 */
#include "app/Application.h"
#include "ui/about/TForm2.h"
#include "ui/common/ErrorGuard.h"
#include "ui/main/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A missing or unopenable file gives an empty array, so a comparison against expected bytes fails
// instead of stopping the test here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper, so the calling test goes on with the file
// unwritten and fails at its own checks.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The bank compiled into the program's resources; a test first checks that it is not empty, so
// that two empty arrays cannot pass as equal.
QByteArray embeddedBank()
{
    const QResource resource(":/SlgFILE/questionslg");
    return resource.uncompressedData();
}

} // namespace

// The program's life from creation to exit, against a temporary program folder.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshStartUnpacksAndExitCleansUp();
    void storedOptionsRestored_data();
    void storedOptionsRestored();
    void presentBankSkipsUnpackAndRestore();
    void folderNamedLikeBankIsNotPresent();
    void hostileNamesInTheProgramFolder_data();
    void hostileNamesInTheProgramFolder();
    void readOnlySettingsFileReportsAndSkipsRest();
    void terminationSignalRunsTheNormalExit_data();
    void terminationSignalRunsTheNormalExit();
    void terminationSignalEndsAChainOfErrorBoxes();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_errors;
};

void TestStartup::init()
{
    m_errors.clear();
    // Messages are gathered as text so that tests can compare them exactly;
    // terminationSignalEndsAChainOfErrorBoxes clears the reporter again to get real boxes.
    ErrorGuard::setReporter([this](const QString &text) { m_errors << text; });
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestStartup::cleanup()
{
    m_dir.reset();
    ErrorGuard::setReporter({});
}

void TestStartup::freshStartUnpacksAndExitCleansUp()
{
    Application app(m_dir->path());
    app.start();
    // The folder path is kept with a trailing slash, while ConfigPath is the joined file path.
    QVERIFY(app.Form1->AppPath.endsWith(u'/'));
    QCOMPARE(app.Form1->ConfigPath, path("Config.ini"));
    QVERIFY(!embeddedBank().isEmpty());
    QCOMPARE(readAll(path("question.slg")), embeddedBank());
    QVERIFY(app.Form1->isVisible());
    QVERIFY(app.Form1->isTopmost());
    QVERIFY(!app.Form2->isVisible());

    // Only this test keeps the exit wait, so shutdown must take at least half a second; the others
    // call setExitWait(0).
    QElapsedTimer exit;
    exit.start();
    app.shutdown();
    QVERIFY(exit.elapsed() >= 500);
    QVERIFY(!QFile::exists(path("question.slg")));
    // Exit writes the current option states, including WatchClipboard=0, with CR LF line ends.
    QCOMPARE(readAll(path("Config.ini")),
             QByteArray("[Config]\r\nSetHomePage=1\r\nSetTop=1\r\nWatchClipboard=0\r\n"));
}

void TestStartup::storedOptionsRestored_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("homePage");
    QTest::addColumn<bool>("top");
    QTest::newRow("both off") << QByteArray("[Config]\r\nSetHomePage=0\r\nSetTop=0\r\n") << false
                              << false;
    // A missing key keeps its default of on.
    QTest::newRow("only SetTop off") << QByteArray("[Config]\r\nSetTop=0\r\n") << true << false;
    // A non-number or empty value is read as on, not off.
    QTest::newRow("not numbers read as on")
        << QByteArray("[Config]\r\nSetHomePage=no\r\nSetTop=\r\n") << true << true;
}

void TestStartup::storedOptionsRestored()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, homePage);
    QFETCH(bool, top);
    writeAll(path("Config.ini"), stored);
    // Constructing the form alone reads Config.ini and sets the boxes and the topmost state from
    // it.
    TForm1 form(m_dir->path());
    form.setExitWait(0);
    QCOMPARE(form.CheckBox3->isChecked(), homePage);
    QCOMPARE(form.CheckBox1->isChecked(), top);
    QCOMPARE(form.isTopmost(), top);
}

void TestStartup::presentBankSkipsUnpackAndRestore()
{
    // Stored zeros are written so that the check below can tell that the restore was skipped.
    writeAll(path("Config.ini"), "[Config]\r\nSetHomePage=0\r\nSetTop=0\r\n");
    writeAll(path("question.slg"), "left over from an earlier run");
    {
        TForm1 form(m_dir->path());
        form.setExitWait(0);
        // A bank file already present is left as it is rather than overwritten.
        QCOMPARE(readAll(path("question.slg")), QByteArray("left over from an earlier run"));
        QVERIFY(form.CheckBox1->isChecked());
        QVERIFY(form.CheckBox3->isChecked());
        QVERIFY(form.isTopmost());
    }
    // The layout states are written back, replacing the stored "0"s.
    QCOMPARE(readAll(path("Config.ini")),
             QByteArray("[Config]\r\nSetHomePage=1\r\nSetTop=1\r\nWatchClipboard=0\r\n"));
    QVERIFY(!QFile::exists(path("question.slg")));
}

void TestStartup::folderNamedLikeBankIsNotPresent()
{
    // A folder under the bank's name makes the unpacking fail with exactly one reported message.
    QVERIFY(QDir(m_dir->path()).mkdir("question.slg"));
    writeAll(path("Config.ini"), "[Config]\r\nSetTop=0\r\n");
    TForm1 form(m_dir->path());
    form.setExitWait(0);
    QCOMPARE(m_errors.size(), 1);
#ifdef Q_OS_WIN
    // Windows' own words for a folder in the way, in the system's language.
    const QString why = qt_error_string(ERROR_ACCESS_DENIED);
#else
    // On other systems Qt's message for this case ends in the text below.
    const QString why = "Is a directory.";
#endif
    QCOMPARE(m_errors[0], QString("Cannot create file \"%1\". %2").arg(path("question.slg"), why));
    // The failed unpacking skips the restore: the box keeps its layout state.
    QVERIFY(form.CheckBox1->isChecked());
}

void TestStartup::hostileNamesInTheProgramFolder_data()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no named pipes or device files in a folder, and making a symbolic link "
          "takes a privilege an exam taker's account does not have");
#else
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("errors"); // %1: the path of `name`
    // The message reported when writing the settings at exit fails; the same text is expected from
    // several kinds of name.
    const QString exitBox = QStringLiteral("Unable to write to %1.");
    // The program refuses to create the bank through a dangling link and reports that the name
    // exists.
    QTest::newRow("bank: dangling link")
        << "question.slg"
        << "dangling" << QStringList{"Cannot create file \"%1\". File exists."};
    QTest::newRow("settings: link to a device") << "Config.ini"
                                                << "device" << QStringList{exitBox};
    QTest::newRow("settings: link to a file elsewhere") << "Config.ini"
                                                        << "link" << QStringList{exitBox};
    QTest::newRow("settings: named pipe") << "Config.ini"
                                          << "fifo" << QStringList{exitBox};
#endif
}

// What a hostile user can leave in a shared program folder: nothing the program writes goes
// through a link or replaces a device, and a pipe does not stop the start.
void TestStartup::hostileNamesInTheProgramFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, errors);
#ifndef Q_OS_WIN
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath("target");
    const QByteArray at = QFile::encodeName(path(name));
    if (kind == u"dangling") {
        QVERIFY(::symlink(QFile::encodeName(target).constData(), at.constData()) == 0);
    } else if (kind == u"device") {
        QVERIFY(::symlink("/dev/null", at.constData()) == 0);
    } else if (kind == u"link") {
        writeAll(target, "[Config]\r\nSetTop=0\r\n");
        QVERIFY(::symlink(QFile::encodeName(target).constData(), at.constData()) == 0);
    } else {
        // A named pipe under the settings name must not stall the start; only the write at exit is
        // reported.
        QVERIFY(::mkfifo(at.constData(), 0600) == 0);
    }
    {
        TForm1 form(m_dir->path());
        form.setExitWait(0);
    }
    // The connect is not made here: only the window's own steps report.
    for (QString &error : errors)
        error = error.arg(path(name));
    QCOMPARE(m_errors, errors);
    // The target exists only where the test wrote it, so a dangling link was never followed to
    // create a file.
    QCOMPARE(QFile::exists(target), kind == u"link");
    if (kind == u"link")
        QCOMPARE(readAll(target), QByteArray("[Config]\r\nSetTop=0\r\n"));
    // /dev/null must still be a character device, so the write at exit did not replace it through
    // the link.
    struct stat null {};
    QVERIFY(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode));
    QVERIFY(!QFile::exists(path("question.slg")));
#endif
}

void TestStartup::readOnlySettingsFileReportsAndSkipsRest()
{
    const QByteArray stored("[Config]\r\nSetHomePage=1\r\nSetTop=1\r\n");
    writeAll(path("Config.ini"), stored);
    // Read-only for the owner makes the write at exit fail while reading at start still works.
    QVERIFY(QFile::setPermissions(path("Config.ini"), QFileDevice::ReadOwner));
    QElapsedTimer exit;
    {
        TForm1 form(m_dir->path());
        // Timing starts only after construction, so the measured span covers just the form's end.
        form.CheckBox1->setChecked(false);
        exit.start();
    }
    QVERIFY(exit.elapsed() < 400); // the half-second wait is skipped with the rest
    QCOMPARE(m_errors, QStringList{QString("Unable to write to %1.").arg(path("Config.ini"))});
    // The failed write leaves the stored bytes as they were.
    QCOMPARE(readAll(path("Config.ini")), stored);
    QVERIFY(!QFile::exists(path("question.slg")));
}

void TestStartup::terminationSignalRunsTheNormalExit_data()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a session through the window system's messages, not signals");
#else
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM while the contact dialog is open") << SIGTERM << true;
#endif
}

void TestStartup::terminationSignalRunsTheNormalExit()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, dialogOpen);
    Application app(m_dir->path());
    bool dialogWasOpen = false;
    // Runs inside the program's event loop: an option changed during the run, then the signal.
    QTimer::singleShot(0, [&] {
        app.Form1->CheckBox1->setChecked(false);
        app.Form1->CheckBox3->setChecked(false);
        if (dialogOpen) {
            // Queued before the click, this fires inside the dialog's own modal loop, so the
            // signal comes while Form2 is shown.
            QTimer::singleShot(0, [&] {
                dialogWasOpen = app.Form2->isVisible();
                std::raise(signalNumber);
            });
            app.Form1->Button5->click(); // waits in the dialog's own loop
        } else {
            std::raise(signalNumber);
        }
    });
    // The signal still leads to a zero exit code, with Form1 gone and the options changed during
    // the run written as 0.
    QCOMPARE(app.run(), 0);
    QCOMPARE(dialogWasOpen, dialogOpen);
    QVERIFY(app.Form1 == nullptr);
    QVERIFY(!QFile::exists(path("question.slg")));
    QCOMPARE(readAll(path("Config.ini")),
             QByteArray("[Config]\r\nSetHomePage=0\r\nSetTop=0\r\nWatchClipboard=0\r\n"));
    QVERIFY(m_errors.isEmpty());
}

// A bank name taken by a folder fails the start twice (the unpacking, then the connect), each in
// a box of its own. The end of the session closes the box on screen; the next one must not open
// and wait for a user who has gone. The test's own watchdog closes any box after 10 s so that a
// failure ends.
void TestStartup::terminationSignalEndsAChainOfErrorBoxes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a session with the window system's end-of-session messages, which the "
          "offscreen platform never delivers; there is no signal to raise");
#endif
    // With no reporter the errors show as real message boxes, which the watch timer finds.
    ErrorGuard::setReporter({}); // the real boxes
    QVERIFY(QDir(m_dir->path()).mkdir("question.slg"));
    QStringList boxes;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    // Polls the active modal box every 20 ms: the first box found raises SIGTERM; a later box with
    // other text, or the same box still open after 10 s, is recorded and closed so that the test
    // ends.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr ||
            (!boxes.isEmpty() && boxes.back() == box->text() && clock.elapsed() < 10000))
            return;
        boxes << box->text();
        if (boxes.size() == 1)
            std::raise(SIGTERM);
        else
            box->close(); // a box after the end: the failure, closed so that the test ends
    });
    watch.start(20);
    Application app(m_dir->path());
    QCOMPARE(app.run(), 0);
    // Only the first box may ever appear; a second entry means another box opened after the
    // session ended or the first stayed open.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QStringLiteral("Cannot create file")), qPrintable(boxes[0]));
    // An end within 10 s shows that the signal closed the box, not the watchdog.
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(app.Form1 == nullptr);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
