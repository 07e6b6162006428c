// Pastes from another program's clipboard wait for nobody: the input box and the copy-to-answer
// watcher ask a clipboard reader, and act on its answer when it comes. The reader here is a
// fake whose answers the test gives, as late as it likes.
#include "FakeClipboardReader.h"
#include "ui/main/ClipboardWatcher.h"
#include "ui/main/MemoBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Registers ClipboardContent with Qt's meta-type system, so QTest can hold it in a data column and
// the tests can read it back with QFETCH.
Q_DECLARE_METATYPE(ClipboardContent)

class TestClipboardPaste : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row and builds a new box, so no pending request or selection carries
    // over from one row to the next.
    void init();
    // Runs after each row and destroys the box, so m_reader points at nothing until the next init.
    void cleanup();
    void pasteWaitsForTheReader_data();
    void pasteWaitsForTheReader();
    void lateAnswer_data();
    void lateAnswer();
    void clipboardWithoutText_data();
    void clipboardWithoutText();
    void watcherReadsThroughTheReader_data();
    void watcherReadsThroughTheReader();
    void pastedHtmlSpeaksForTheWholeTextOnly_data();
    void pastedHtmlSpeaksForTheWholeTextOnly();

private:
    // The box holds "前面[选中]后面" with "[选中]" selected.
    void selectInTheMiddle();
    // Sends one paste to the box in the way the row names. Any unknown name ends up in
    // pasteClipboard().
    void paste(const QString &way);
    void contextMenuPaste();

    // A fresh box for each row. The fake reader is handed to it, so it goes when the box goes.
    std::unique_ptr<MemoBox> m_box;
    // A non-owning pointer to the reader moved into m_box. The test uses it to see the requests
    // and to give answers whenever it chooses.
    FakeClipboardReader *m_reader = nullptr;
    // Set by contextMenuPaste before it triggers the action. Only the context-menu row of
    // pasteWaitsForTheReader reads it.
    bool m_menuPasteEnabled = false;
};

namespace {

// Each character is one UTF-16 unit. "前面" takes positions 0–1, "[选中]" takes 2–5 and "后面" takes
// 6–7.
const QString kBefore = QStringLiteral("前面[选中]后面");

} // namespace

void TestClipboardPaste::init()
{
    m_box = std::make_unique<MemoBox>();
    // The same size as Memo1 in the main window's layout. Showing the box lets QTest's key clicks
    // reach it.
    m_box->resize(632, 86);
    m_box->show();
    auto reader = std::make_unique<FakeClipboardReader>();
    m_reader = reader.get();
    // From here on, each paste the box makes goes to the fake, which answers only when answer() is
    // called.
    m_box->setClipboardReader(std::move(reader));
    // Were Qt's own paste to read the clipboard, this is what would go in at once.
    QApplication::clipboard()->setText(QStringLiteral("同步读到的"));
}

void TestClipboardPaste::cleanup()
{
    m_box.reset();
    // Clears the text init put on the real clipboard, so no row sees what an earlier row left
    // there.
    QApplication::clipboard()->clear();
}

void TestClipboardPaste::selectInTheMiddle()
{
    m_box->setPlainText(kBefore);
    QTextCursor cursor = m_box->textCursor();
    cursor.setPosition(2);
    // The anchor is at 2 and the position at 6, so "[选中]" is selected, exactly four characters.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
}

void TestClipboardPaste::contextMenuPaste()
{
    // The menu the box shows on a right click, without its modal loop.
    std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
    // Looks up Qt's paste action by its object name. A failing QVERIFY here returns only from this
    // helper, so m_menuPasteEnabled stays false and the context-menu row fails on it later.
    QAction *action = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    QVERIFY(action);
    // Read before triggering, so the test can check that the menu offered Paste at all.
    m_menuPasteEnabled = action->isEnabled();
    // trigger() runs the action's handlers directly, with no menu shown and no event loop.
    action->trigger();
}

void TestClipboardPaste::paste(const QString &way)
{
    if (way == u"Ctrl+V")
        QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
    else if (way == u"Shift+Insert")
        QTest::keyClick(m_box.get(), Qt::Key_Insert, Qt::ShiftModifier);
    else if (way == u"context menu")
        contextMenuPaste();
    else if (way == u"paste()")
        m_box->paste();
    else
        m_box->pasteClipboard();
}

void TestClipboardPaste::pasteWaitsForTheReader_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+V") << "Ctrl+V";
    QTest::newRow("Shift+Insert") << "Shift+Insert";
    QTest::newRow("the context menu's Paste") << "context menu";
    QTest::newRow("the text control's paste()") << "paste()";
    QTest::newRow("click-to-paste's pasteClipboard()") << "pasteClipboard()";
}

// Each way of pasting asks the reader instead of reading the clipboard itself, changes nothing
// until the answer comes, then puts the answer over the selection in one undo step.
void TestClipboardPaste::pasteWaitsForTheReader()
{
    QFETCH(QString, way);
    selectInTheMiddle();
    QSignalSpy changes(m_box.get(), &QPlainTextEdit::textChanged);
    paste(way);
    // Exactly one request, and for the main clipboard, not the X11 selection.
    QCOMPARE(m_reader->requests, QList<QClipboard::Mode>{QClipboard::Clipboard});
    QCOMPARE(m_box->text(), kBefore);
    QCOMPARE(changes.size(), 0);
    if (way == u"context menu")
        QVERIFY(m_menuPasteEnabled);

    m_reader->answer(FakeClipboardReader::text(QStringLiteral("粘贴的字")));
    QCOMPARE(m_box->text(), QStringLiteral("前面粘贴的字后面"));
    // The cursor sits after the paste: 2 characters before it plus 4 pasted gives 6.
    QCOMPARE(m_box->textCursor().position(), 6);
    // An answer that came twice goes in once.
    m_reader->answer(FakeClipboardReader::text(QStringLiteral("粘贴的字")));
    QCOMPARE(m_box->text(), QStringLiteral("前面粘贴的字后面"));
    // A single undo brings back kBefore, so the replacement and the insertion form one step.
    m_box->undo();
    QCOMPARE(m_box->text(), kBefore);
}

void TestClipboardPaste::lateAnswer_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("text");
    QTest::newRow("the cursor moved: the paste goes where the selection was")
        << "move" << QStringLiteral("前面粘贴的字后面");
    QTest::newRow("a key typed: what was typed is newer, the paste is dropped")
        << "type" << QStringLiteral("前面[选中]后面x");
    QTest::newRow("a new text came (copy to answer, a picture read): the paste is dropped")
        << "set text" << QStringLiteral("新的问题");
    QTest::newRow("a second paste asked at the end: one paste, where the second was asked")
        << "paste again" << QStringLiteral("前面[选中]后面粘贴的字");
}

void TestClipboardPaste::lateAnswer()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, text);
    selectInTheMiddle();
    QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
    // The end position is taken while the text is still kBefore. The "move", "type" and "paste
    // again" rows put the cursor there.
    QTextCursor end = m_box->textCursor();
    end.movePosition(QTextCursor::End);
    if (meanwhile == u"move") {
        m_box->setTextCursor(end);
    } else if (meanwhile == u"type") {
        m_box->setTextCursor(end);
        QTest::keyClick(m_box.get(), Qt::Key_X);
    } else if (meanwhile == u"set text") {
        m_box->setText(QStringLiteral("新的问题"));
    } else {
        m_box->setTextCursor(end);
        QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
        // The second Ctrl+V makes a second request before the first one is answered.
        QCOMPARE(m_reader->requests.size(), 2);
    }
    m_reader->answer(FakeClipboardReader::text(QStringLiteral("粘贴的字")));
    // QTRY_VERIFY handles events until the box says it is no longer filling, so an answer applied
    // later through the event loop is also counted.
    QTRY_VERIFY(!m_box->isFilling());
    QCOMPARE(m_box->text(), text);
    // A repeated answer after the paste has been settled must leave the text as the row expects.
    m_reader->answer(FakeClipboardReader::text(QStringLiteral("粘贴的字")));
    QCOMPARE(m_box->text(), text);
}

void TestClipboardPaste::clipboardWithoutText_data()
{
    QTest::addColumn<ClipboardContent>("answer");
    QTest::addColumn<bool>("clickToPaste");
    QTest::addColumn<bool>("pictureReported");
    QTest::addColumn<QString>("failure");
    // A picture with real pixels, so the image carried by the signal can be compared with the one
    // the fake answered.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QTest::newRow("a picture, click-to-paste: reported for reading")
        << FakeClipboardReader::picture(picture) << true << true << QString();
    QTest::newRow("a picture, Ctrl+V: left alone")
        << FakeClipboardReader::picture(picture) << false << false << QString();
    // A default-built ClipboardContent stands for an empty clipboard: it has no text, no picture
    // and no failure.
    QTest::newRow("nothing on the clipboard") << ClipboardContent{} << true << false << QString();
    QTest::newRow("the owner did not answer: said")
        << FakeClipboardReader::failed(QStringLiteral("没有应答")) << false << false
        << QStringLiteral("没有应答");
}

// Without text, the box stays as it was: a picture goes to whoever reads pictures when the
// click asked for that, a failure is said.
void TestClipboardPaste::clipboardWithoutText()
{
    QFETCH(ClipboardContent, answer);
    QFETCH(bool, clickToPaste);
    QFETCH(bool, pictureReported);
    QFETCH(QString, failure);
    selectInTheMiddle();
    QSignalSpy changes(m_box.get(), &QPlainTextEdit::textChanged);
    QSignalSpy pictures(m_box.get(), &MemoBox::pictureOnClipboard);
    QSignalSpy failures(m_box.get(), &MemoBox::pasteFailed);
    if (clickToPaste)
        m_box->pasteClipboard(MemoBox::PictureOnClipboard::Reported);
    else
        QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_reader->requests.size(), 1);
    m_reader->answer(answer);
    QCOMPARE(m_box->text(), kBefore);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(pictures.size(), pictureReported ? 1 : 0);
    if (pictureReported)
        QCOMPARE(pictures.at(0).at(0).value<QImage>(), answer.picture);
    QCOMPARE(failures.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty())
        QCOMPARE(failures.at(0).at(0).toString(), failure);
}

void TestClipboardPaste::watcherReadsThroughTheReader_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<ClipboardContent>("answer");
    QTest::addColumn<QStringList>("reported");
    const QString question = QStringLiteral("国家秘密的密级分为(  )三级。");
    QTest::newRow("on: the copied text")
        << true << FakeClipboardReader::text(question) << QStringList{question};
    ClipboardContent withPage = FakeClipboardReader::text(question);
    withPage.html = QStringLiteral("<p>国家秘密的密级分为(  )三级。</p>");
    QTest::newRow("on: the copied text with the page's HTML")
        << true << withPage << QStringList{question + u'|' + withPage.html};
    QTest::newRow("on: an empty text is no question")
        << true << FakeClipboardReader::text(QString()) << QStringList{};
    QTest::newRow("on: a picture is no text")
        << true << FakeClipboardReader::picture(QImage(4, 4, QImage::Format_RGB32))
        << QStringList{};
    QTest::newRow("on: a failed read is not said (nobody asked)")
        << true << FakeClipboardReader::failed(QStringLiteral("没有应答")) << QStringList{};
    QTest::newRow("off: nothing read")
        << false << FakeClipboardReader::text(question) << QStringList{};
}

void TestClipboardPaste::watcherReadsThroughTheReader()
{
    QFETCH(bool, enabled);
    QFETCH(ClipboardContent, answer);
    QFETCH(QStringList, reported);
    // The watcher follows the application's real clipboard. Only its reads go through the fake.
    ClipboardWatcher watcher(QApplication::clipboard());
    auto reader = std::make_unique<FakeClipboardReader>();
    FakeClipboardReader *fake = reader.get();
    watcher.setClipboardReader(std::move(reader));
    watcher.setEnabled(enabled);
    QSignalSpy copied(&watcher, &ClipboardWatcher::copiedText);
    // Another program's copy, as far as this process can tell offscreen.
    QApplication::clipboard()->setText(QStringLiteral("别处复制的"));
    // The setText above is the change the watcher sees. It asks the reader only while enabled.
    QCOMPARE(fake->requests.size(), enabled ? 1 : 0);
    // Nothing is reported until the reader answers.
    QCOMPARE(copied.size(), 0);
    if (enabled)
        fake->answer(answer);
    QStringList texts;
    // Each signal becomes its text, plus "|html" when the second argument is not empty, so the
    // rows can be compared as plain string lists.
    for (const QList<QVariant> &signal : copied)
        texts << signal.at(0).toString() + (signal.at(1).toString().isEmpty()
                                                ? QString()
                                                : u'|' + signal.at(1).toString());
    QCOMPARE(texts, reported);
}

// The class declaration is all that moc's output needs, so the last test's bodies may come after
// this.
QTEST_MAIN(TestClipboardPaste)
#include "tst_clipboardpaste.moc"

void TestClipboardPaste::pastedHtmlSpeaksForTheWholeTextOnly_data()
{
    QTest::addColumn<bool>("wholeText");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<bool>("htmlKept");
    QTest::newRow("a paste over the whole text keeps its HTML") << true << QString() << true;
    QTest::newRow("a paste into part of the text does not") << false << QString() << false;
    QTest::newRow("a key typed after the paste drops it") << true << QStringLiteral("x") << false;
}

// The HTML a paste came with describes the paste alone: the lookup may read it only while the
// box's text is that paste, untouched.
void TestClipboardPaste::pastedHtmlSpeaksForTheWholeTextOnly()
{
    QFETCH(bool, wholeText);
    QFETCH(QString, typedAfter);
    QFETCH(bool, htmlKept);
    // setText replaces the whole text. A selection then decides whether the paste covers all of it
    // or only part.
    m_box->setText(kBefore);
    if (wholeText)
        m_box->selectAll();
    else
        selectInTheMiddle();
    // Called with no argument: the default of whether a picture is reported does not matter here,
    // since the answer is text.
    m_box->pasteClipboard();
    ClipboardContent copy = FakeClipboardReader::text(QStringLiteral("复制的题目"));
    // The HTML carries a hidden span, so it differs from the plain text. That shows the HTML kept
    // is the one that came with the paste.
    copy.html = QStringLiteral("<p>复制的<span style=\"font-size:0\">藏</span>题目</p>");
    m_reader->answer(copy);
    // Only "contains", because in the partial row the paste sits between "前面" and "后面".
    QVERIFY(m_box->text().contains(QStringLiteral("复制的题目")));
    if (!typedAfter.isEmpty())
        QTest::keyClicks(m_box.get(), typedAfter);
    QCOMPARE(m_box->pastedHtml(), htmlKept ? copy.html : QString());
    // A new text set by other means (a picture read, a copy elsewhere without HTML) drops it.
    m_box->setText(QStringLiteral("另一段"));
    QCOMPARE(m_box->pastedHtml(), QString());
}
