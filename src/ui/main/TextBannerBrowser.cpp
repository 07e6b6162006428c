#include "ui/main/TextBannerBrowser.h"

#include "base/AppError.h"
#include "platform/LegacyTextDecoder.h"

#include <QDesktopServices>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>

namespace {

bool isWebAddress(const QUrl &address)
{
    return address.isValid() && (address.scheme() == QLatin1String("http") ||
                                 address.scheme() == QLatin1String("https"));
}

// The picture names the document holds, in the order they appear.
QStringList pictureNames(const QTextDocument *document)
{
    QStringList names;
    QSet<QString> seen;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                names << name;
            }
        }
    }
    return names;
}

// The page's character set: a byte order mark, then the page's own <meta> declaration, then the
// server's, then UTF-8. Chinese pages are often GBK and say so in one of these.
QString decodePage(const QByteArray &html, const QByteArray &contentType)
{
    if (const auto unicode = QStringConverter::encodingForData(html)) {
        QStringDecoder decoder(*unicode);
        return decoder(html);
    }
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([\\w.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString declared = charset.match(QString::fromLatin1(html.left(2048))).captured(1);
    if (declared.isEmpty())
        declared = charset.match(QString::fromLatin1(contentType)).captured(1);
    if (!declared.isEmpty()) {
        QStringDecoder decoder(declared.toLatin1().constData());
        if (decoder.isValid())
            return decoder(html);
        if (const auto text = decodeLegacyText(html, declared))
            return *text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(html);
}

} // namespace

TextBannerBrowser::TextBannerBrowser(QWidget *parent)
    : QTextBrowser(parent), m_network(new QNetworkAccessManager(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links are never followed inside the strip: a text browser is no place to browse the web.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TextBannerBrowser::onAnchorClicked);
}

QNetworkReply *TextBannerBrowser::get(const QUrl &address, qint64 maxBytes)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->get(request);
    // Stops a page or picture that is far too large instead of holding all of it in memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received) {
        if (received > maxBytes)
            reply->abort();
    });
    return reply;
}

void TextBannerBrowser::load(const QUrl &address)
{
    m_address = address;
    const int generation = ++m_generation;
    QNetworkReply *reply = get(address, kMaxPageBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (generation == m_generation)
            onPageFinished(reply);
    });
}

void TextBannerBrowser::onPageFinished(QNetworkReply *reply)
{
    const QString tooLarge = QStringLiteral("页面过大");
    if (reply->error() != QNetworkReply::NoError) {
        const bool aborted = reply->error() == QNetworkReply::OperationCanceledError;
        showError(aborted ? tooLarge : reply->errorString());
        return;
    }
    // A fast server may deliver all of a large page before its size is noticed.
    const QByteArray html = reply->read(kMaxPageBytes + 1);
    if (html.size() > kMaxPageBytes) {
        showError(tooLarge);
        return;
    }
    // Redirects are followed by the network classes; relative links and pictures resolve
    // against the page's final address.
    m_address = reply->url();
    showPage(html, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

void TextBannerBrowser::showPage(const QByteArray &html, const QByteArray &contentType)
{
    const QString text = decodePage(html, contentType);
    static const QRegularExpression frameset(QStringLiteral("<frameset[\\s>]"),
                                             QRegularExpression::CaseInsensitiveOption);
    m_frameset = frameset.match(text).hasMatch();
    document()->setBaseUrl(m_address);
    setHtml(text);
    emit documentComplete();
    fetchPictures();
}

void TextBannerBrowser::showError(const QString &reason)
{
    m_frameset = false;
    document()->setBaseUrl(QUrl());
    setHtml(QStringLiteral("<p>无法打开此页：%1</p>").arg(reason.toHtmlEscaped()));
    emit documentComplete();
}

void TextBannerBrowser::fetchPictures()
{
    const QStringList names = pictureNames(document());
    const int generation = m_generation;
    for (qsizetype i = 0; i < names.size() && i < kMaxPictures; ++i) {
        const QString &name = names[i];
        const QUrl address = m_address.resolved(QUrl(name));
        if (!isWebAddress(address))
            continue;
        QNetworkReply *reply = get(address, kMaxPictureBytes);
        connect(reply, &QNetworkReply::finished, this, [this, reply, address, generation] {
            reply->deleteLater();
            if (generation == m_generation)
                onPictureFinished(reply, address);
        });
    }
}

void TextBannerBrowser::onPictureFinished(QNetworkReply *reply, const QUrl &address)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray bytes = reply->read(kMaxPictureBytes + 1);
    if (bytes.size() > kMaxPictureBytes)
        return;
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return;
    // The document looks a picture up by its name resolved against the page's address.
    document()->addResource(QTextDocument::ImageResource, address, picture);
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

void TextBannerBrowser::restyleBody()
{
    if (m_frameset)
        throw AppError(QStringLiteral("Interface not supported"));
    document()->setDocumentMargin(0);
    QTextFrameFormat body = document()->rootFrame()->frameFormat();
    body.setBorder(0);
    body.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    body.setMargin(0);
    body.setPadding(0);
    document()->rootFrame()->setFrameFormat(body);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TextBannerBrowser::onAnchorClicked(const QUrl &link)
{
    const QUrl address = m_address.resolved(link);
    // Only web addresses leave the strip: a page's file: or script: link opens nothing.
    if (!isWebAddress(address))
        return;
    QDesktopServices::openUrl(address);
    emit linkOpened(address);
}
