#pragma once

#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The banner's browser where there is no web engine (the Windows build): the page is fetched
// with Qt's network classes and shown as rich text, its pictures fetched after it. A link opens
// in the default browser; the strip itself stays on the page it loaded.
class TextBannerBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TextBannerBrowser(QWidget *parent = nullptr);

    // Starts loading and returns at once; documentComplete follows, for the page or for the
    // error text shown in its place.
    void load(const QUrl &address);
    QUrl address() const { return m_address; }

    // Makes the document sit flush: no border, margin or padding, no scroll bars. Throws
    // AppError "Interface not supported" for a frameset page, which has no body to show.
    void restyleBody();

    // Larger pages are not shown: an advertising page is a few kilobytes.
    static constexpr qint64 kMaxPageBytes = 1 << 20;
    static constexpr qint64 kMaxPictureBytes = 4 << 20;
    static constexpr int kMaxPictures = 32;

signals:
    void documentComplete();
    // A link of the page was handed to the default browser.
    void linkOpened(const QUrl &address);

private:
    void onPageFinished(QNetworkReply *reply);
    void showPage(const QByteArray &html, const QByteArray &contentType);
    void showError(const QString &reason);
    void fetchPictures();
    void onPictureFinished(QNetworkReply *reply, const QUrl &address);
    void onAnchorClicked(const QUrl &link);
    QNetworkReply *get(const QUrl &address, qint64 maxBytes);

    QNetworkAccessManager *m_network;
    QUrl m_address;
    bool m_frameset = false;
    // Replies of an older load are ignored when they finish after a newer one started.
    int m_generation = 0;
};
