// A paste from a page that hides characters in its copies, with the HTML the browser put beside
// it, looked up in the demo bank: the text the page shows finds the question, marked as found
// that way; a question the bank lacks, or one whose meaning the copy changes, still gets no
// answer, and then the grey line that points to 截图识题.
#include "DemoBank.h"

#include "data/AnswerLines.h"
#include "data/BankConnection.h"
#include "data/BankQuery.h"
#include "search/PastedLookup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A saved flavour of a real copy; the plain text as the input box gives it to the lookup.
QString page(const QString &name)
{
    QFile file(DemoBank::sourceFile("tests/search/pages/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (name.endsWith(".txt"))
        text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

class TestPastedLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QVector<BankRecord> records = DemoBank::open(m_dir, m_connection);
        QVERIFY(!records.isEmpty());
    }

    void pasteWithItsPage_data();
    void pasteWithItsPage();
    void charactersBetweenIdeographs_data();
    void charactersBetweenIdeographs();

private:
    QTemporaryDir m_dir;
    BankConnection m_connection;
};

void TestPastedLookup::pasteWithItsPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("question"); // empty: no answer
    QTest::addColumn<bool>("fromPage");
    QTest::addColumn<bool>("pictureHint");

    const QString secrecy =
        QStringLiteral("绝密级国家秘密的保密期限，除另有规定外，一般不超过（  ）年。");
    // Copied with a real Ctrl+C from Chromium (see tests/search/pages).
    QTest::newRow("anti-copy page, its HTML beside: found through what the page shows")
        << page("anti-copy-found.txt") << page("anti-copy-found.html") << secrecy << true << false;
    QTest::newRow("the same copy without its HTML finds nothing")
        << page("anti-copy-found.txt") << QString() << QString() << false << false;
    QTest::newRow("a question the bank lacks, copied from the same page: the hint")
        << page("anti-copy-absent.txt") << page("anti-copy-absent.html") << QString() << false
        << true;
    QTest::newRow("a literal find stays as it was, whatever the page hid")
        << secrecy << page("anti-copy-found.html") << secrecy << false << false;
    QTest::newRow("a page that hides nothing is not read again")
        << QStringLiteral("绝密级国主家秘密的保密期限")
        << QStringLiteral("<p>绝密级国主家秘密的保密期限</p>") << QString() << false << false;
    // What the page shows changes the meaning: another question, no answer.
    QTest::newRow("the page shows a negation the bank's question lacks")
        << QStringLiteral("涉密人员离岗离职后，不应当在规定的脱密期内遵守保密义务。")
        << QStringLiteral("<p>涉密人员离岗离职后，不应<span style=\"font-size:0\">x</span>当在"
                          "规定的脱密期内遵守保密义务。</p>")
        << QString() << false << true;
    QTest::newRow("zero-width joiners between ideographs: the hint without HTML")
        << QStringLiteral("机密级国\u200D家秘密的保\u200B密期限") << QString() << QString() << false
        << true;
    QTest::newRow("only the HTML (the bank tool's --html without a fragment)")
        << QString() << page("anti-copy-found.html") << secrecy << true << false;
}

void TestPastedLookup::pasteWithItsPage()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, question);
    QFETCH(bool, fromPage);
    QFETCH(bool, pictureHint);
    BankQuery query(&m_connection);
    const LookupResult result = query.lookUp(text, html);
    QCOMPARE(result.found() ? query.row(result.row).text : QString(), question);
    QCOMPARE(result.fromPageText, fromPage);
    QCOMPARE(result.copyHidesText, pictureHint);

    const QList<AnswerLine> lines = result.found()
                                        ? AnswerLines::forResult(query.row(result.row), result)
                                        : AnswerLines::forNothingFound(result);
    // The grey notes: how it was found through the page, or the hint after the guidance.
    const bool pageNote =
        lines.size() > 4 &&
        lines[4].text.startsWith(QStringLiteral("注：复制的文字中夹有网页隐藏的字符"));
    QCOMPARE(pageNote, fromPage);
    if (fromPage)
        QCOMPARE(lines[4].rgb, 0x808080u);
    if (!result.found()) {
        QCOMPARE(lines.size(), pictureHint ? 4 : 3);
        if (pictureHint) {
            QCOMPARE(lines.last().rgb, 0x808080u);
            QVERIFY(lines.last().text.contains(QStringLiteral("“截图识题”")));
        }
    }
}

void TestPastedLookup::charactersBetweenIdeographs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("between");
    QTest::newRow("zero-width joiner") << QStringLiteral("国\u200D家") << true;
    QTest::newRow("several, and a byte-order mark") << QStringLiteral("国\u200B\uFEFF家") << true;
    QTest::newRow("word joiner after a line break") << QStringLiteral("国\r\n\u2060家") << false;
    QTest::newRow("between Latin letters") << QStringLiteral("ab\u200Bcd") << false;
    QTest::newRow("at the end") << QStringLiteral("国家\u200B") << false;
    QTest::newRow("an ideograph outside the basic plane")
        << QStringLiteral("\U00020000\u200C家") << true;
}

void TestPastedLookup::charactersBetweenIdeographs()
{
    QFETCH(QString, text);
    QFETCH(bool, between);
    QCOMPARE(PastedLookup::hasCharactersBetweenIdeographs(text), between);
}

QTEST_GUILESS_MAIN(TestPastedLookup)
#include "tst_pastedlookup.moc"
