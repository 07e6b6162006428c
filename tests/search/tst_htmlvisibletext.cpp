// The text a page shows, read from the HTML a browser copies: what anti-copy pages hide is left
// out, blocks stay lines, and no input, however long, deep or broken, crashes the reader or
// makes it read more than its bound.
#include "search/HtmlVisibleText.h"

#include <QFile>
#include <QTest>

namespace {

QString sourceFile(const QString &relative)
{
    return qEnvironmentVariable("QINGLAN_SOURCE_DIR") + u'/' + relative;
}

QString fileText(const QString &relative)
{
    QFile file(sourceFile(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString repeated(const QString &piece, qsizetype times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

class TestHtmlVisibleText : public QObject {
    Q_OBJECT

private slots:
    void readsWhatThePageShows_data();
    void readsWhatThePageShows();
    void hostileInputIsReadWithinBounds_data();
    void hostileInputIsReadWithinBounds();
};

void TestHtmlVisibleText::readsWhatThePageShows_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qsizetype>("hiddenRuns");

    // Chromium 156's copy (select all, Ctrl+C) of tests/search/pages/anti-copy-page.html: it
    // inlines each element's computed style, so classes hide through inline styles as well.
    QTest::newRow("Chromium copy of an anti-copy page")
        << fileText("tests/search/pages/anti-copy-found.html")
        << QStringLiteral("3、【单选题】绝密级国家秘密的保密期限，除另有规定外，一般不超过（ ）年。"
                          "（2分）\nA. 10\nB. 20\nC. 30\nD. 50")
        << qsizetype(5);

    const auto row = [](const char *name, const char *html, const char *shown, int hidden) {
        QTest::newRow(name) << QString::fromUtf8(html) << QString::fromUtf8(shown)
                            << qsizetype(hidden);
    };
    row("font size zero", "<p>甲<span style=\"font-size: 0px;\">乙</span>丙</p>", "甲丙", 1);
    row("font size too small to read", "<p>甲<i style=\"font-size:0.1em\">乙</i>丙</p>", "甲丙", 1);
    row("a readable size again inside",
        "<p style=\"font-size:0\">乙<b style=\"font-size:14px\">见"
        "</b></p>",
        "见", 1);
    row("transparent", "<p>甲<span style=\"color: transparent\">乙</span>丙</p>", "甲丙", 1);
    row("alpha zero", "<p>甲<span style=\"color: rgba(0, 0, 0, 0)\">乙</span>丙</p>", "甲丙", 1);
    row("the page's white", "<p>甲<span style=\"color: rgb(255, 255, 255);\">乙</span>丙</p>",
        "甲丙", 1);
    row("the block's background",
        "<div style=\"background-color:#f0f0f0\">甲<span style=\"color:#eff0f1\">乙</span>丙</div>",
        "甲丙", 1);
    row("white on a dark background is seen",
        "<div style=\"background:#202020;color:#fff\">白字</div>", "白字", 0);
    row("off screen", "<p>甲<span style=\"position: absolute; left: -9999px;\">乙</span>丙</p>",
        "甲丙", 1);
    row("an offset alone moves nothing", "<p>甲<span style=\"left:-9999px\">乙</span>丙</p>",
        "甲乙丙", 0);
    row("a box of no size",
        "<p>甲<span style=\"display:inline-block;width:0;height:0;"
        "overflow:hidden\">乙</span>丙</p>",
        "甲丙", 1);
    row("a clipped parent does not hide a child of no width",
        "<div style=\"overflow:hidden\">甲<span style=\"width:0\">乙</span></div>", "甲乙", 0);
    row("opacity", "<p>甲<span style=\"opacity:0\">乙</span>丙</p>", "甲丙", 1);
    row("display none", "<p>甲<span style=\"display:none\">乙</span>丙</p>", "甲丙", 1);
    row("hidden attribute", "<p>甲<span hidden>乙</span>丙</p>", "甲丙", 1);
    row("visibility, and visible again inside",
        "<p style=\"visibility:hidden\">乙<b style=\"visibility:visible\">见</b></p>", "见", 1);
    row("a class of the page's style sheet",
        "<style>.a { font-size: 0 } span.b{display:none}</style><p>甲<i class=\"x a\">乙</i>丙"
        "<span class=b>丁</span></p>",
        "甲丙", 2);
    row("rules that could hide what is seen are not applied",
        "<style>@media print { .p { display:none } } .menu span { display:none } .c:hover "
        "{ color:transparent }</style><p class=p>甲<span>乙</span><i class=c>丙</i></p>",
        "甲乙丙", 0);
    row("options in table cells are lines",
        "<table><tr><td>A. 十年</td><td>B. 二十年</td></tr><tr><td>C. 三十年</td></tr></table>",
        "A. 十年\nB. 二十年\nC. 三十年", 0);
    row("list items, breaks, blanks", "<ol>\n  <li>第一  项</li>\n<li>第二<br>行</li></ol>",
        "第一 项\n第二\n行", 0);
    row("paragraphs left open", "<p>一<p>二<div>三</div>", "一\n二\n三", 0);
    row("references", "<p>&lt;&#20013;&#x6587;&gt; &amp; (&nbsp;&nbsp;)&ldquo;&unknown;</p>",
        "<中文> & (  )“&unknown;", 0);
    row("scripts, styles, comments and the title are no text",
        "<head><title>标题</title></head><script>var a='<p>乙</p>';</script><!-- 注 --><p>甲</p>",
        "甲", 0);
}

void TestHtmlVisibleText::readsWhatThePageShows()
{
    QFETCH(QString, html);
    QFETCH(QString, shown);
    QFETCH(qsizetype, hiddenRuns);
    QVERIFY(!html.isEmpty());
    const HtmlVisibleText page = HtmlVisibleText::read(html);
    QCOMPARE(page.text(), shown);
    QCOMPARE(page.hiddenRuns(), hiddenRuns);
}

void TestHtmlVisibleText::hostileInputIsReadWithinBounds_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shownStart");

    const QString deepHidden = QStringLiteral("<span style=\"font-size:0\">") +
                               repeated(QStringLiteral("<b>"), 300) + QStringLiteral("藏") +
                               repeated(QStringLiteral("</b>"), 300) + QStringLiteral("</span>见");
    QTest::newRow("nesting past the deepest keeps what hides and ends it") << deepHidden << "见";
    QTest::newRow("a million open elements")
        << repeated(QStringLiteral("<div><span style=\"color:red\">"), 1'000'000) + "字"
        << "";
    QTest::newRow("50 MB of text") << QStringLiteral("<p>题") + QString(25'000'000, u'字') << "题";
    QTest::newRow("50 MB attribute never closed")
        << QStringLiteral("甲<p style=\"") + QString(25'000'000, u'a') << "甲";
    QTest::newRow("a comment never closed") << QStringLiteral("甲<!-- 乙 <p>丙") << "甲";
    QTest::newRow("a script never closed") << QStringLiteral("甲<script>乙") << "甲";
    QTest::newRow("stray brackets and end tags")
        << QStringLiteral("</p></div><<>>甲< 乙 <//><p <") << "<<>>甲< 乙";
    QTest::newRow("references out of range")
        << QStringLiteral("&#99999999999;&#xD800;&#0;&#x110000;甲") << "\uFFFD\uFFFD\uFFFD\uFFFD甲";
    QTest::newRow("a style sheet of nothing but braces")
        << QStringLiteral("<style>") + repeated(QStringLiteral("{"), 1'000'000) +
               QStringLiteral("</style>甲")
        << "甲";
}

void TestHtmlVisibleText::hostileInputIsReadWithinBounds()
{
    QFETCH(QString, html);
    QFETCH(QString, shownStart);
    const HtmlVisibleText page = HtmlVisibleText::read(html);
    QVERIFY(page.text().size() <= HtmlVisibleText::kLongestHtml);
    QCOMPARE(page.text().left(shownStart.size()), shownStart);
}

QTEST_GUILESS_MAIN(TestHtmlVisibleText)
#include "tst_htmlvisibletext.moc"
