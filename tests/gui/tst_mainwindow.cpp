/*
 * Drives the real main window and its data module through the controls a user touches, and checks
 * what the answer box shows. Each row gets a new TForm1 in a temporary folder, with a data module
 * built on the form's AppPath and attached to it. Errors reported through ErrorGuard are collected
 * in m_errors, so a test can require none, or exactly one. Lookups are seen as the answer box's
 * contents after Memo1's text changes. Clipboard reads go either through the box's own reader or,
 * where the test sets one, through FakeClipboardReader, whose answers the test gives.
 */
#include "FakeClipboardReader.h"
#include "app/Fonts.h"
#include "data/TDataModule1.h"
#include "ui/common/ErrorGuard.h"
#include "ui/main/MemoBox.h"
#include "ui/main/TForm1.h"
#include "ui/main/UsageText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWindow>

// Behaviour of the main window's own controls: layout, keep-on-top, click-to-paste.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void captionRowControlsOverlapNothing();
    void startsWithUsageLinesAndEmptyAnswer();
    void checkBoxHandlerRunsOnlyOnRealChanges();
    void clickToPasteOption_data();
    void clickToPasteOption();
    void doubleClickPastesOnce();
    void releaseOutsideDoesNothing();
    void pasteWithoutClipboardTextRunsNoLookup();
    void clickToPasteWaitsForTheReader_data();
    void clickToPasteWaitsForTheReader();
    void checkBox2KeepsTopmostOfCheckBox1();
    void antiCopyPasteIsAnsweredThroughThePage_data();
    void antiCopyPasteIsAnsweredThroughThePage();
    void severalMatchesAreCountedAndStepped();
    void uniqueMatchShowsNoCount();
    void overlongInputIsNotLookedUp_data();
    void overlongInputIsNotLookedUp();
    void watchClipboardIsStoredAfterSetTop();
    void tabMovesTheFocus();
    void answerBoxScrollBarKeepsNormalColours();
    void usageLinesFitTheInputBox();
    void onlyControlCharactersAreTrimmed_data();
    void onlyControlCharactersAreTrimmed();

private:
    // The temporary folder the form uses as AppPath, so Config.ini is written there and not next
    // to the program.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TDataModule1> m_dataModule;
    // The texts ErrorGuard reported during the current row.
    QStringList m_errors;
};

void TestMainWindow::init()
{
    m_errors.clear();
    // Set before the form and data module are built, so errors raised while they are created are
    // collected too.
    ErrorGuard::setReporter([this](const QString &text) { m_errors << text; });
    m_dir = std::make_unique<QTemporaryDir>();
    m_form = std::make_unique<TForm1>(m_dir->path());
    m_form->setExitWait(0);
    // Built after the form because it needs the form's AppPath. It is attached to the form only
    // once DataModuleCreate has run.
    m_dataModule = std::make_unique<TDataModule1>(m_form->AppPath);
    ErrorGuard::run([this] { m_dataModule->DataModuleCreate(); });
    m_form->DataModule1 = m_dataModule.get();
}

void TestMainWindow::cleanup()
{
    // Torn down in reverse order of creation. The reporter is removed last, so errors raised while
    // the objects are destroyed still land in m_errors.
    m_dataModule.reset();
    m_form.reset();
    m_dir.reset();
    ErrorGuard::setReporter({});
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    // Geometries are relative to each control's parent. Memo1 and CheckBox4, for example, lie
    // inside GroupBox1.
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(3, 108, 642, 110);
    QTest::newRow("Memo1") << "Memo1" << QRect(5, 19, 632, 86);
    QTest::newRow("GroupBox2") << "GroupBox2" << QRect(3, 224, 642, 170);
    QTest::newRow("RichEdit1") << "RichEdit1" << QRect(5, 19, 632, 146);
    QTest::newRow("PageControl2") << "PageControl2" << QRect(0, 0, 648, 70);
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 70, 648, 35);
    QTest::newRow("CheckBox3") << "CheckBox3" << QRect(8, 6, 201, 17);
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(213, 6, 107, 17);
    QTest::newRow("CheckBox2") << "CheckBox2" << QRect(330, 6, 107, 17);
    QTest::newRow("Button5") << "Button5" << QRect(562, 3, 75, 25);
    QTest::newRow("CheckBox4, in GroupBox1's caption row") << "CheckBox4" << QRect(552, 1, 84, 17);
    QTest::newRow("Button6, beside GroupBox1's caption") << "Button6" << QRect(104, 0, 72, 19);
}

void TestMainWindow::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    // Maps each row's name to the form's member, so one test body serves every control.
    const QMap<QString, QWidget *> controls{
        {"GroupBox1", m_form->GroupBox1},       {"Memo1", m_form->Memo1},
        {"GroupBox2", m_form->GroupBox2},       {"RichEdit1", m_form->RichEdit1},
        {"PageControl2", m_form->PageControl2}, {"Panel1", m_form->Panel1},
        {"CheckBox3", m_form->CheckBox3},       {"CheckBox1", m_form->CheckBox1},
        {"CheckBox2", m_form->CheckBox2},       {"Button5", m_form->Button5},
        {"CheckBox4", m_form->CheckBox4},       {"Button6", m_form->Button6}};
    QCOMPARE(controls.value(control)->geometry(), geometry);
    QCOMPARE(m_form->size(), QSize(648, 397));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
}

void TestMainWindow::captionRowControlsOverlapNothing()
{
    // The controls added to GroupBox1's caption row cover neither its caption, nor the input
    // box, nor each other.
    QStyleOptionGroupBox option;
    // Builds the style option as the group box would, so the style returns the rectangle it
    // actually gives the caption.
    option.initFrom(m_form->GroupBox1);
    option.text = m_form->GroupBox1->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect caption = m_form->GroupBox1->style()->subControlRect(
        QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, m_form->GroupBox1);
    QVERIFY(!caption.isEmpty());
    const QList<QWidget *> added{m_form->CheckBox4, m_form->Button6};
    for (QWidget *control : added) {
        // The control's object name is printed if this fails, so the report shows which control
        // overlaps.
        QVERIFY2(!control->geometry().intersects(caption), qPrintable(control->objectName()));
        QVERIFY(!control->geometry().intersects(m_form->Memo1->geometry()));
        for (QWidget *other : added)
            QVERIFY(other == control || !control->geometry().intersects(other->geometry()));
    }
    QCOMPARE(m_form->Button6->text(), QString("截图识题"));
    QVERIFY(m_form->Button6->isEnabled());
}

void TestMainWindow::startsWithUsageLinesAndEmptyAnswer()
{
    QCOMPARE(m_form->windowTitle(), QString("青岚学堂答题器"));
    const QStringList lines = m_form->Memo1->toPlainText().split(u'\n');
    // Five lines, matching usageLines(). The next check pins the fourth one word for word.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines, usageLines());
    QCOMPARE(
        lines[3],
        QString(
            "如：“ [1].知识的(   )是指人(   ),具体包括知识构成的逻辑过程和(   )。”这题，只复制"));
    // Filling the box at creation is no change: no lookup ran, so no guidance either.
    QVERIFY(m_form->RichEdit1->document()->isEmpty());
    // The default states on a first start: CheckBox1 on, CheckBox2 off, CheckBox3 on.
    QVERIFY(m_form->CheckBox1->isChecked());
    QVERIFY(!m_form->CheckBox2->isChecked());
    QVERIFY(m_form->CheckBox3->isChecked());
    QCOMPARE(m_form->GroupBox2->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    QVERIFY(m_errors.isEmpty());
}

void TestMainWindow::checkBoxHandlerRunsOnlyOnRealChanges()
{
    // The native window is kept to check at the end that toggling did not replace it.
    QWindow *window = m_form->windowHandle();
    QVERIFY(m_form->isTopmost());
    // Knock the flag off behind the box's back: setting the box to the state it already has
    // must run nothing, so the flag stays off.
    window->setFlag(Qt::WindowStaysOnTopHint, false);
    // The box is already checked, so no handler runs, and the flag knocked off above stays off.
    m_form->CheckBox1->setChecked(true);
    QVERIFY(!m_form->isTopmost());
    // A real change that turns keep-on-top off, which it already was.
    m_form->CheckBox1->setChecked(false);
    QVERIFY(!m_form->isTopmost());
    // A real change that turns it on again, so the flag comes back.
    m_form->CheckBox1->setChecked(true);
    QVERIFY(m_form->isTopmost());
    QTest::mouseClick(m_form->CheckBox1, Qt::LeftButton);
    QVERIFY(!m_form->CheckBox1->isChecked());
    QVERIFY(!m_form->isTopmost());
    // Keep-on-top keeps the same native window.
    QCOMPARE(m_form->windowHandle(), window);
}

void TestMainWindow::clickToPasteOption_data()
{
    QTest::addColumn<bool>("pasteOn");
    QTest::newRow("off: select all only") << false;
    QTest::newRow("on: replace with clipboard") << true;
}

void TestMainWindow::clickToPasteOption()
{
    QFETCH(bool, pasteOn);
    // No fake reader in this test, so the box reads this text through its own reader.
    QGuiApplication::clipboard()->setText("剪贴板里的问题");
    m_form->CheckBox2->setChecked(pasteOn);
    const QString before = m_form->Memo1->toPlainText();
    QSignalSpy changes(m_form->Memo1, &QPlainTextEdit::textChanged);
    // A click inside the viewport. With CheckBox2 off it only selects.
    QTest::mouseClick(m_form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    if (pasteOn) {
        QCOMPARE(m_form->Memo1->toPlainText(), QString("剪贴板里的问题"));
        QCOMPARE(changes.size(), 1);
        // A non-empty answer box shows that a lookup ran on the pasted text.
        QVERIFY(!m_form->RichEdit1->document()->isEmpty());
    } else {
        QCOMPARE(m_form->Memo1->toPlainText(), before);
        // A whole-text selection: the selected length equals the text's length.
        QCOMPARE(m_form->Memo1->textCursor().selectedText().size(), before.size());
        QCOMPARE(changes.size(), 0);
        QVERIFY(m_form->RichEdit1->document()->isEmpty());
    }
}

void TestMainWindow::doubleClickPastesOnce()
{
    QGuiApplication::clipboard()->setText("abc");
    m_form->CheckBox2->setChecked(true);
    QSignalSpy changes(m_form->Memo1, &QPlainTextEdit::textChanged);
    // What the window system delivers for a double click: press, release, double-click, release.
    QWidget *box = m_form->Memo1->viewport();
    const QPoint at(40, 10);
    // The window system's double click arrives as press, release, double-click and release, and
    // only one paste may come out of it.
    QTest::mousePress(box, Qt::LeftButton, {}, at);
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
    QTest::mouseDClick(box, Qt::LeftButton, {}, at);
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_form->Memo1->toPlainText(), QString("abc"));
}

void TestMainWindow::releaseOutsideDoesNothing()
{
    QGuiApplication::clipboard()->setText("abc");
    m_form->CheckBox2->setChecked(true);
    const QString before = m_form->Memo1->toPlainText();
    QTest::mousePress(m_form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    // The release lands far below the box, so the click is not completed and nothing is pasted.
    QTest::mouseRelease(m_form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 500));
    QCOMPARE(m_form->Memo1->toPlainText(), before);
}

void TestMainWindow::pasteWithoutClipboardTextRunsNoLookup()
{
    // An empty clipboard: the click only selects, and the box emits no textChanged, so no lookup
    // runs.
    QGuiApplication::clipboard()->clear();
    m_form->CheckBox2->setChecked(true);
    const QString before = m_form->Memo1->toPlainText();
    QSignalSpy changes(m_form->Memo1, &QPlainTextEdit::textChanged);
    QTest::mouseClick(m_form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(m_form->Memo1->toPlainText(), before);
    QCOMPARE(m_form->Memo1->textCursor().selectedText().size(), before.size());
}

void TestMainWindow::clickToPasteWaitsForTheReader_data()
{
    QTest::addColumn<bool>("textArrives");
    QTest::newRow("the text arrives: it replaces the box's text and is looked up") << true;
    QTest::newRow("the owner does not answer: an error box, the box unchanged") << false;
}

// The click does not read the clipboard itself: the box's text changes when the reader answers.
void TestMainWindow::clickToPasteWaitsForTheReader()
{
    QFETCH(bool, textArrives);
    auto reader = std::make_unique<FakeClipboardReader>();
    FakeClipboardReader *fake = reader.get();
    // Replaces the box's reader, so the real clipboard text set next is never what goes in.
    m_form->Memo1->setClipboardReader(std::move(reader));
    QGuiApplication::clipboard()->setText("同步读到的");
    m_form->CheckBox2->setChecked(true);
    const QString before = m_form->Memo1->text();
    QTest::mouseClick(m_form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    // The click made exactly one request, for the main clipboard.
    QCOMPARE(fake->requests, QList<QClipboard::Mode>{QClipboard::Clipboard});
    QCOMPARE(m_form->Memo1->text(), before);
    // No lookup before the answer, since the box's text has not changed.
    QVERIFY(m_form->RichEdit1->document()->isEmpty());

    const QString question = QStringLiteral("国家秘密的密级分为(  )三级。");
    fake->answer(textArrives ? FakeClipboardReader::text(question)
                             : FakeClipboardReader::failed(QStringLiteral("没有送来内容")));
    if (textArrives) {
        QCOMPARE(m_form->Memo1->text(), question);
        QVERIFY(m_form->RichEdit1->toPlainText().startsWith(QStringLiteral("科目：")));
        QVERIFY(m_errors.isEmpty());
    } else {
        QCOMPARE(m_form->Memo1->text(), before);
        // A failed read is reported once, through ErrorGuard, and its message begins with the
        // reader's failure text.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].startsWith(QStringLiteral("没有送来内容")), qPrintable(m_errors[0]));
    }
}

namespace {

QString pageFile(const QString &name)
{
    // The files are found through the QINGLAN_SOURCE_DIR environment variable. A missing file
    // gives an empty string, which the test rejects before using it.
    QFile file(qEnvironmentVariable("QINGLAN_SOURCE_DIR") + "/tests/search/pages/" + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The answer box's lines with their colours, as "RRGGBB text".
QStringList colouredLines(const QTextEdit *box)
{
    QStringList lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        // Blank lines are skipped, so empty paragraphs in the answer box do not count.
        if (block.text().isEmpty())
            continue;
        // The colour of the block's first fragment stands for the whole line.
        const QColor colour = block.begin().fragment().charFormat().foreground().color();
        // QColor::name() gives "#rrggbb". Dropping the "#" and upper-casing gives "FF0000 标准答案:C"
        // for a red line.
        lines << colour.name().mid(1).toUpper() + u' ' + block.text();
    }
    return lines;
}

} // namespace

// A click-to-paste of a real Chromium copy from a page that hides characters in its copies:
// the box keeps the text as pasted, the answer comes through the text the page shows, with a
// grey note; a question the bank lacks gets the guidance and the grey hint to take a picture.
void TestMainWindow::antiCopyPasteIsAnsweredThroughThePage_data()
{
    QTest::addColumn<QString>("copy");
    // Each expected entry is a prefix only, so long lines need not be written out in full.
    QTest::addColumn<QStringList>("expected"); // line starts, with their colours
    QTest::newRow("a question of the bank")
        << "anti-copy-found"
        << QStringList{"0000FF 科目：专业技术人员保密教育",
                       "000000 题目内容:绝密级国家秘密的保密期限，除另有规定外，一般不超过",
                       "000000 选项:10;20;30;50", "FF0000 标准答案:C",
                       "808080 注：复制的文字中夹有网页隐藏的字符，已按网页上显示的文字查找；"};
    QTest::newRow("a question the bank lacks")
        << "anti-copy-absent"
        << QStringList{"0000FF 未找到答案", "FF00FF 请确认复制的只是问题",
                       "FF0000 如果还未找到答案", "808080 提示：这道题的网页可能防复制"};
}

void TestMainWindow::antiCopyPasteIsAnsweredThroughThePage()
{
    QFETCH(QString, copy);
    QFETCH(QStringList, expected);
    auto reader = std::make_unique<FakeClipboardReader>();
    FakeClipboardReader *fake = reader.get();
    m_form->Memo1->setClipboardReader(std::move(reader));
    m_form->CheckBox2->setChecked(true);
    // The click comes first, so there is a pending request when the page's copy is answered.
    QTest::mouseClick(m_form->Memo1->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    ClipboardContent content = FakeClipboardReader::text(pageFile(copy + ".txt"));
    content.html = pageFile(copy + ".html");
    // Both the text and the HTML must have been read, or the rows would test nothing.
    QVERIFY(!content.text.isEmpty() && !content.html.isEmpty());
    fake->answer(content);

    // The box keeps the text as pasted, hidden characters included. Only the lookup uses the
    // page's text.
    QCOMPARE(m_form->Memo1->text(), content.text);
    const QStringList lines = colouredLines(m_form->RichEdit1);
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i]));
    QVERIFY(m_errors.isEmpty());

    // Typed into, the box holds a text the page's HTML no longer describes: no answer through
    // the page, and no hint either (the text itself bears no mark of the page).
    QTest::keyClick(m_form->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_form->Memo1, QStringLiteral("x"));
    // After typing, three coloured lines remain: the page's note and the picture hint are gone.
    QCOMPARE(colouredLines(m_form->RichEdit1).size(), 3);
}

void TestMainWindow::checkBox2KeepsTopmostOfCheckBox1()
{
    m_form->CheckBox1->setChecked(false);
    // Clicking CheckBox2 must not switch keep-on-top on while CheckBox1 is off.
    QTest::mouseClick(m_form->CheckBox2, Qt::LeftButton);
    QVERIFY(m_form->CheckBox2->isChecked());
    QVERIFY(!m_form->isTopmost());
    m_form->CheckBox1->setChecked(true);
    QTest::mouseClick(m_form->CheckBox2, Qt::LeftButton);
    // Nor may it switch it off while CheckBox1 is on.
    QVERIFY(m_form->isTopmost());
}

namespace {

// Returns the first line of the answer box that begins with the label, or an empty string. A
// missing line therefore fails any contains() check made on it.
QString lineStartingWith(const QTextEdit *box, const QString &label)
{
    for (const QString &line : box->toPlainText().split(u'\n'))
        if (line.startsWith(label))
            return line;
    return {};
}

} // namespace

// "国家秘密" stands in 10 questions of the demo bank: the box says so, and Ctrl+Down walks
// through the other nine, each once, Ctrl+Up walks back.
void TestMainWindow::severalMatchesAreCountedAndStepped()
{
    // setPlainText changes the text, and that alone runs the lookup.
    m_form->Memo1->setPlainText(QStringLiteral("国家秘密"));
    const QString first = lineStartingWith(m_form->RichEdit1, QStringLiteral("题目内容:"));
    QVERIFY(first.contains(QStringLiteral("国家秘密")));
    QVERIFY(lineStartingWith(m_form->RichEdit1, QStringLiteral("注：共有10道题"))
                .contains(QStringLiteral("这是第1道")));

    QStringList seen{first};
    for (int step = 2; step <= 10; ++step) {
        QTest::keyClick(m_form->Memo1, Qt::Key_Down, Qt::ControlModifier);
        const QString shown = lineStartingWith(m_form->RichEdit1, QStringLiteral("题目内容:"));
        QVERIFY2(shown.contains(QStringLiteral("国家秘密")), qPrintable(shown));
        // Each step must show a question not seen before, so ten steps visit ten different
        // questions.
        QVERIFY2(!seen.contains(shown), qPrintable(shown));
        seen << shown;
        QVERIFY(lineStartingWith(m_form->RichEdit1, QStringLiteral("注：共有10道题"))
                    .contains(QStringLiteral("这是第%1道").arg(step)));
    }
    // Past the oldest nothing changes; back up to the newest.
    QTest::keyClick(m_form->Memo1, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(lineStartingWith(m_form->RichEdit1, QStringLiteral("题目内容:")), seen.last());
    for (int step = 9; step >= 1; --step) {
        // Sent to the answer box this time: both boxes accept the stepping keys.
        QTest::keyClick(m_form->RichEdit1, Qt::Key_Up, Qt::ControlModifier);
        // Step 9 leads back to seen[8], the ninth question; step 1 leads back to seen[0], the
        // first.
        QCOMPARE(lineStartingWith(m_form->RichEdit1, QStringLiteral("题目内容:")), seen[step - 1]);
    }
    // The keys did not reach the input box.
    QCOMPARE(m_form->Memo1->toPlainText(), QStringLiteral("国家秘密"));
    QVERIFY(m_errors.isEmpty());
}

void TestMainWindow::uniqueMatchShowsNoCount()
{
    m_form->Memo1->setPlainText(QStringLiteral("国家秘密的密级分为(  )三级。"));
    // Four non-empty lines, with no count note, for a question found once.
    QCOMPARE(m_form->RichEdit1->toPlainText().split(u'\n', Qt::SkipEmptyParts).size(), 4);
    QTest::keyClick(m_form->Memo1, Qt::Key_Down, Qt::ControlModifier);
    // Ctrl+Down has nothing to step to, so the answer stays at four lines.
    QCOMPARE(m_form->RichEdit1->toPlainText().split(u'\n', Qt::SkipEmptyParts).size(), 4);
}

void TestMainWindow::overlongInputIsNotLookedUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answered");
    const QString question = QStringLiteral("国家秘密的密级分为(  )三级。");
    QTest::newRow("a question") << question << true;
    // The boundary is the total length: exactly 100,000 characters is still looked up, and one
    // more is not.
    QTest::newRow("blanks after it, 100,000 characters in all")
        << question + QString(100000 - question.size(), u' ') << true;
    QTest::newRow("one character more")
        << question + QString(100001 - question.size(), u' ') << false;
    QTest::newRow("a long paragraph after it") << question + QString(300000, u'x') << false;
}

// Far longer than any question, a paste gets the guidance at once; the box keeps all of it.
void TestMainWindow::overlongInputIsNotLookedUp()
{
    QFETCH(QString, text);
    QFETCH(bool, answered);
    QGuiApplication::clipboard()->setText(text);
    m_form->Memo1->selectAll();
    // This paste goes through the box's reader, so its text arrives later. QTRY_VERIFY waits for
    // it before anything is checked.
    m_form->Memo1->paste();
    QTRY_VERIFY(!m_form->Memo1->isFilling());
    // The whole text stays in the box, even when it is too long to look up.
    QCOMPARE(m_form->Memo1->text(), text);
    const QString shown = m_form->RichEdit1->toPlainText();
    QVERIFY2(shown.startsWith(answered ? QStringLiteral("科目：") : QStringLiteral("未找到答案")),
             qPrintable(shown.left(80)));
    QVERIFY(m_errors.isEmpty());
}

// 复制即查 is off at first start, written at exit after SetTop, and read back at the next start.
void TestMainWindow::watchClipboardIsStoredAfterSetTop()
{
    // The folder is new, so there is no Config.ini and the option starts off.
    QVERIFY(!m_form->CheckBox4->isChecked());
    m_form->CheckBox4->setChecked(true);
    const QString folder = m_form->AppPath;
    // Destroying the form is its exit, and that is when Config.ini is written.
    m_dataModule.reset();
    m_form.reset();
    // AppPath is joined directly with the file name, so it must end with a separator.
    QFile config(folder + QStringLiteral("Config.ini"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    // An exact byte match: the [Config] section, CRLF line ends, and SetTop written before
    // WatchClipboard.
    QCOMPARE(config.readAll(),
             QByteArray("[Config]\r\nSetHomePage=1\r\nSetTop=1\r\nWatchClipboard=1\r\n"));
    config.close();

    // A new form in the same folder reads the file back. No data module is needed to check the
    // option.
    m_form = std::make_unique<TForm1>(folder);
    m_form->setExitWait(0);
    QVERIFY(m_form->CheckBox4->isChecked());
    QVERIFY(m_errors.isEmpty());
}

// Neither box wants tabs: Tab goes on to the next control, Shift+Tab back, and the input box
// neither gets a tab character nor runs a lookup.
void TestMainWindow::tabMovesTheFocus()
{
    m_form->show();
    // Focus moves only inside an active window, so the test waits until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Memo1->setFocus();
    QVERIFY(m_form->Memo1->hasFocus());
    const QString before = m_form->Memo1->toPlainText();
    QSignalSpy changes(m_form->Memo1, &QPlainTextEdit::textChanged);

    QTest::keyClick(m_form->Memo1, Qt::Key_Tab);
    // Tab leaves the input box without adding a character and without running a lookup.
    QVERIFY(m_form->RichEdit1->hasFocus());
    QCOMPARE(m_form->Memo1->toPlainText(), before);
    QCOMPARE(changes.size(), 0);
    QVERIFY(m_form->RichEdit1->document()->isEmpty());

    QTest::keyClick(m_form->RichEdit1, Qt::Key_Tab);
    // From the answer box, Tab goes on to CheckBox3.
    QVERIFY(m_form->CheckBox3->hasFocus());
    QVERIFY(m_form->RichEdit1->document()->isEmpty());

    // QTest sends Shift+Tab as Key_Backtab with the Shift modifier.
    QTest::keyClick(m_form->CheckBox3, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(m_form->RichEdit1->hasFocus());
    QTest::keyClick(m_form->RichEdit1, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(m_form->Memo1->hasFocus());
    QCOMPARE(changes.size(), 0);
}

// The answer box's text is red by default, its scroll bar is drawn as everywhere else.
void TestMainWindow::answerBoxScrollBarKeepsNormalColours()
{
    QCOMPARE(m_form->RichEdit1->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    QScrollBar *bar = m_form->RichEdit1->verticalScrollBar();
    // The scroll bar takes the form's colours for these three roles, not the answer box's red.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        QCOMPARE(bar->palette().color(role), m_form->palette().color(role));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The palette check alone could miss a style that draws with another role, so the drawn pixels
    // are inspected too. Any strongly red pixel fails the test.
    const QImage drawn = bar->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    QCOMPARE(red, 0);
}

// All five usage lines show in the 86-pixel input box, the last one whole, with nothing to scroll.
void TestMainWindow::usageLinesFitTheInputBox()
{
    // Installed before the form is built, so the font the form sets resolves through the
    // substitutions.
    installFontSubstitutions();
    // The window's font as the program sets it, now resolved through the stand-ins.
    m_form = std::make_unique<TForm1>(m_dir->path());
    m_form->setExitWait(0);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    MemoBox *memo = m_form->Memo1;
    QCOMPARE(memo->height(), 86);
    QCOMPARE(memo->blockCount(), 5);
    // A maximum of 0 means the five lines leave nothing to scroll.
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    const QTextBlock last = memo->document()->lastBlock();
    QVERIFY(last.layout()->lineCount() == 1);
    QTextCursor end(last);
    end.movePosition(QTextCursor::EndOfBlock);
    // The cursor rectangle at the end of the last line must lie wholly inside the viewport, so the
    // fifth line is not cut off.
    const QRect lastLine = memo->cursorRect(end);
    QVERIFY2(lastLine.top() >= 0 && lastLine.bottom() < memo->viewport()->height(),
             qPrintable(QStringLiteral("the fifth line takes rows %1 to %2, the box shows %3")
                            .arg(lastLine.top())
                            .arg(lastLine.bottom())
                            .arg(memo->viewport()->height())));
    // Each of the lines with text takes one row: none wraps.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.layout()->lineCount(), 1);
}

// The lookup trims only characters up to U+0020. A leading no-break space or ideographic space
// stays in the text, so the question is not found as typed but as a copied block, and the
// answer box says so in a fifth line.
void TestMainWindow::onlyControlCharactersAreTrimmed_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("foundAsTyped");
    QTest::newRow("space") << QStringLiteral(" ") << true;
    QTest::newRow("tab and line break") << QStringLiteral("\t\n") << true;
    QTest::newRow("no-break space U+00A0") << QStringLiteral("\u00A0") << false;
    QTest::newRow("ideographic space U+3000") << QStringLiteral("\u3000") << false;
}

void TestMainWindow::onlyControlCharactersAreTrimmed()
{
    QFETCH(QString, prefix);
    QFETCH(bool, foundAsTyped);
    const QString question = QStringLiteral("国家秘密的密级分为(  )三级。");
    // setPlainText runs the lookup on the prefixed text.
    m_form->Memo1->setPlainText(prefix + question);
    const QStringList lines = m_form->RichEdit1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lineStartingWith(m_form->RichEdit1, QStringLiteral("题目内容:")).contains(question));
    // A prefix that is not trimmed still finds the question, as a copied block, and the answer box
    // adds a fifth line saying so.
    QCOMPARE(lines.size(), foundAsTyped ? 4 : 5);
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
