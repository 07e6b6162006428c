/*
 * Tests TextBannerBrowser against a local AdServer that lives for the whole run: which text a page
 * decodes to, pictures fetched after the page, links handed to the desktop, error texts for failed
 * loads, and restyleBody. Each test builds its own browser, loads a page through loadAndWait and
 * then checks what the browser holds. Pages are added to the shared server as the tests go and
 * stay available to later tests. Addresses with the http, https or file scheme given to the
 * desktop are recorded in m_opened, which init empties, so an empty list shows that a link opened
 * nothing.
 */
#include "AdServer.h"
#include "base/AppError.h"
#include "ui/main/TextBannerBrowser.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>

namespace {

quint16 closedPort()
{
    // Once the function returns, nothing listens: the server's destructor closes the port the
    // system chose.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QByteArray pngPicture(int width, int height)
{
    // A solid blue picture encoded as PNG into memory; the test later compares the decoded size
    // with the same width and height.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so after save the array holds the whole PNG file.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The banner's browser without a web engine (the Windows build), against a local web server:
// decoding the page, its pictures, its links, pages it must not show, and the flush restyle.
class TestTextBannerBrowser : public QObject {
    Q_OBJECT
public slots:
    void recordOpenedUrl(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pageTextIsDecoded_data();
    void pageTextIsDecoded();
    void picturesAreFetchedAfterThePage();
    void linksGoToTheDefaultBrowser_data();
    void linksGoToTheDefaultBrowser();
    void failedLoadShowsAnErrorText_data();
    void failedLoadShowsAnErrorText();
    void restyleMakesTheBodyFlush();
    void framesetPageReportsUnsupportedInterface();

private:
    // Loads a page and waits for its documentComplete.
    bool loadAndWait(TextBannerBrowser &browser, const QUrl &address);

    // One server for every test; pages added by one test stay on it for the next.
    AdServer m_server;
    QList<QUrl> m_opened;
    // Counts pageTextIsDecoded rows so that each row's page gets its own path: /decoded-1.html,
    // /decoded-2.html and so on.
    int m_pages = 0;
};

void TestTextBannerBrowser::initTestCase()
{
    QVERIFY(m_server.isListening());
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "recordOpenedUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "recordOpenedUrl");
    // file is recorded too, so the local file row can show that no file address is handed on.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpenedUrl");
}

void TestTextBannerBrowser::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TestTextBannerBrowser::init()
{
    m_opened.clear();
}

bool TestTextBannerBrowser::loadAndWait(TextBannerBrowser &browser, const QUrl &address)
{
    // The spy exists before load starts, so an emission during load itself is counted; count() ==
    // 1 fails if more than one had arrived by the time wait returns.
    QSignalSpy complete(&browser, &TextBannerBrowser::documentComplete);
    browser.load(address);
    return complete.wait(10000) && complete.count() == 1;
}

void TestTextBannerBrowser::pageTextIsDecoded_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // Every row must decode to this same text, whatever the charset and wherever it is declared.
    const QString text = QStringLiteral("青岚学堂广告");
    // One byte sequence shared by the three rows that declare a GB charset in different places.
    const QByteArray gbk = QByteArray::fromHex("c7e0e1b0d1a7ccc3b9e3b8e6");
    QTest::newRow("utf-8 from the server")
        << QByteArray("text/html; charset=utf-8") << ("<p>" + text.toUtf8() + "</p>");
    QTest::newRow("gbk in the page's meta")
        << QByteArray("text/html")
        << ("<html><head><meta charset=\"gbk\"></head><body>" + gbk + "</body></html>");
    QTest::newRow("gb2312 in the old meta form")
        << QByteArray("text/html")
        << ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
            "</head><body>" +
            gbk + "</body></html>");
    QTest::newRow("gbk from the server only")
        << QByteArray("text/html; charset=GBK") << ("<p>" + gbk + "</p>");
    QString utf16Page = QStringLiteral("<p>") + text + QStringLiteral("</p>");
    // FF FE, followed by the QString's UTF-16 code units copied in host byte order, two bytes per
    // unit.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char *>(utf16Page.utf16()), utf16Page.size() * 2);
    QTest::newRow("utf-16 with a byte order mark") << QByteArray("text/html") << utf16;
    // The same bytes as the first row but no charset declared anywhere, so this passes only if the
    // browser falls back to UTF-8.
    QTest::newRow("nothing declared: utf-8")
        << QByteArray("text/html") << ("<p>" + text.toUtf8() + "</p>");
}

void TestTextBannerBrowser::pageTextIsDecoded()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    const QString path = QStringLiteral("/decoded-%1.html").arg(++m_pages);
    m_server.addPage(path, contentType, body);

    TextBannerBrowser browser;
    QVERIFY(loadAndWait(browser, m_server.root().resolved(QUrl(path))));
    QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("青岚学堂广告"));
}

void TestTextBannerBrowser::picturesAreFetchedAfterThePage()
{
    // pics/ad.png is relative and resolves against /pictures.html to /pics/ad.png; /missing.png is
    // not on the server.
    m_server.addPage(QStringLiteral("/pictures.html"), "text/html",
                     R"(<p><img src="pics/ad.png"><img src="/missing.png"></p>)");
    m_server.addPage(QStringLiteral("/pics/ad.png"), "image/png", pngPicture(46, 20));

    TextBannerBrowser browser;
    QVERIFY(loadAndWait(browser, m_server.root().resolved(QUrl(QStringLiteral("/pictures.html")))));
    // The relative name resolves against the page; the picture arrives after the page.
    const QUrl name(QStringLiteral("pics/ad.png"));
    // The document keeps the picture under the name as written in the page, not under the resolved
    // address, and only once it has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(
        browser.document()->resource(QTextDocument::ImageResource, name).canConvert<QImage>(),
        10000);
    const QImage shown =
        browser.document()->resource(QTextDocument::ImageResource, name).value<QImage>();
    QCOMPARE(shown.size(), QSize(46, 20));
    // Exactly one request, so showing the picture does not fetch it a second time.
    QCOMPARE(m_server.requests(QStringLiteral("/pics/ad.png")), 1);
    // A picture the server does not have is asked for once and leaves the page as it is.
    QTRY_COMPARE(m_server.requests(QStringLiteral("/missing.png")), 1);
}

void TestTextBannerBrowser::linksGoToTheDefaultBrowser_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    // Each row's link is resolved against /links/page.html: next.html becomes /links/next.html,
    // while absolute addresses stay as they are.
    QTest::newRow("relative") << "next.html"
                              << "/links/next.html";
    QTest::newRow("absolute path") << "/soft/1049.html"
                                   << "/soft/1049.html";
    QTest::newRow("other site") << "https://other.example/x"
                                << "https://other.example/x";
    // An empty expected address means nothing may reach the desktop for this link.
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
}

void TestTextBannerBrowser::linksGoToTheDefaultBrowser()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    m_server.addPage(QStringLiteral("/links/page.html"), "text/html", "<a href=\"x\">ad</a>");
    TextBannerBrowser browser;
    const QUrl page = m_server.root().resolved(QUrl(QStringLiteral("/links/page.html")));
    QVERIFY(loadAndWait(browser, page));

    // The signal is emitted directly instead of clicking, so the page's own link x is never used
    // and the row's link goes through the browser's handler.
    emit browser.anchorClicked(QUrl(link));
    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
    } else {
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(), page.resolved(QUrl(opened)));
    }
    // The strip stays on its page.
    QCOMPARE(browser.address(), page);
    // The shown text is still the page's own, so the click replaced nothing.
    QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("ad"));
}

void TestTextBannerBrowser::failedLoadShowsAnErrorText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing listens")
        << QStringLiteral("http://127.0.0.1:%1/ad.html").arg(closedPort())
        << QStringLiteral("无法打开此页");
    // The page is served 4096 bytes past kMaxPageBytes and is made only of 'x'.
    QTest::newRow("far too large") << QStringLiteral("/huge.html") << QStringLiteral("页面过大");
}

void TestTextBannerBrowser::failedLoadShowsAnErrorText()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    m_server.addPage(QStringLiteral("/huge.html"), "text/html",
                     QByteArray(TextBannerBrowser::kMaxPageBytes + 4096, 'x'));
    TextBannerBrowser browser;
    // A failed load still ends in documentComplete, with an error text in place of the page.
    QVERIFY(loadAndWait(browser, m_server.root().resolved(QUrl(address))));
    QVERIFY2(browser.toPlainText().contains(shown), qPrintable(browser.toPlainText()));
    // No run of the huge page's x characters appears, so none of its body is shown.
    QVERIFY(!browser.toPlainText().contains(QStringLiteral("xxxx")));
}

void TestTextBannerBrowser::restyleMakesTheBodyFlush()
{
    m_server.addPage(QStringLiteral("/styled.html"), "text/html",
                     R"(<html><body style="margin: 8px; padding: 6px; border: 4px solid red">
ad</body></html>)");
    TextBannerBrowser browser;
    QVERIFY(loadAndWait(browser, m_server.root().resolved(QUrl(QStringLiteral("/styled.html")))));
    // restyleBody is called by hand after the load; the checks read the document margin, the root
    // frame's format and the widget's frame and scroll bars.
    browser.restyleBody();
    const QTextFrameFormat body = browser.document()->rootFrame()->frameFormat();
    QCOMPARE(browser.document()->documentMargin(), 0.0);
    QCOMPARE(body.border(), 0.0);
    QCOMPARE(body.padding(), 0.0);
    QCOMPARE(body.margin(), 0.0);
    QCOMPARE(browser.frameShape(), QFrame::NoFrame);
    QCOMPARE(browser.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(browser.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestTextBannerBrowser::framesetPageReportsUnsupportedInterface()
{
    m_server.addPage(QStringLiteral("/frames.html"), "text/html",
                     R"(<html><frameset cols="50%,50%"><frame src="/a.html"></frameset></html>)");
    TextBannerBrowser browser;
    QVERIFY(loadAndWait(browser, m_server.root().resolved(QUrl(QStringLiteral("/frames.html")))));
    // restyleBody reports a frameset page by throwing AppError; if it returns instead, QFAIL ends
    // the test.
    try {
        browser.restyleBody();
        QFAIL("a frameset page was restyled");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("Interface not supported"));
    }
    // The next page is a page again.
    m_server.addPage(QStringLiteral("/plain.html"), "text/html", "<p>ad</p>");
    QVERIFY(loadAndWait(browser, m_server.root().resolved(QUrl(QStringLiteral("/plain.html")))));
    // On the plain page restyleBody must return without throwing, so the frameset page has no
    // effect on the page loaded after it.
    browser.restyleBody();
}

QTEST_MAIN(TestTextBannerBrowser)
#include "tst_textbannerbrowser.moc"
