#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

// The advertising page as the strip hosts it. The page comes from the network in plain http, so
// whoever controls it (or the network on the way) must not be able to drive the user's desktop:
// a new window becomes the default browser only for a click of the user's, once per click and
// only for a web address; no other scheme leaves the strip by any route (a link, a redirect, a
// form, a script); and the page's alert, confirm and prompt boxes never show.
class BannerPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit BannerPage(QObject *parent);

    // A press of a mouse button or a key inside the strip's view: the next new-window request
    // within a moment of it may open one address.
    void userActed();

    // Whether the address may go to the default browser: http and https only.
    static bool isWebAddress(const QUrl &address);

signals:
    // A web address the page asked to open in a new window, for the user's click.
    void openRequested(const QUrl &address);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;

private:
    void onNewWindow(QWebEngineNewWindowRequest &request);

    // Since the last user action that has not yet opened an address; invalid when there is none.
    QElapsedTimer m_sinceUserAction;
};
