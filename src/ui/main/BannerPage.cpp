#include "ui/main/BannerPage.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace {

// As long as the engine itself counts a click as the user's (its transient activation): a
// busy machine may take seconds to deliver the window a click asked for, and a script that
// waits longer is no longer the user's doing.
constexpr qint64 kUserActionLifetimeMs = 5000;

} // namespace

BannerPage::BannerPage(QObject *parent) : QWebEnginePage(parent)
{
    // The engine's own pop-up blocker as well: without a user gesture no window.open at all.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(this, &QWebEnginePage::newWindowRequested, this, &BannerPage::onNewWindow);
}

void BannerPage::userActed()
{
    m_sinceUserAction.start();
}

bool BannerPage::isWebAddress(const QUrl &address)
{
    return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

bool BannerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The engine hands a scheme it does not know (smb:, ssh:, a registered application's) to the
    // desktop's opener once the request is accepted here. Only what a web page is made of stays.
    const QString scheme = url.scheme();
    if (!isWebAddress(url) && scheme != QLatin1String("about") && scheme != QLatin1String("data") &&
        scheme != QLatin1String("blob"))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void BannerPage::javaScriptAlert(const QUrl &, const QString &) {}

bool BannerPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool BannerPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void BannerPage::onNewWindow(QWebEngineNewWindowRequest &request)
{
    // The request is never accepted into a view of the strip's own: the address either goes to
    // the default browser or nowhere.
    const bool clicked = m_sinceUserAction.isValid() &&
                         m_sinceUserAction.elapsed() <= kUserActionLifetimeMs &&
                         request.isUserInitiated();
    if (!clicked || !isWebAddress(request.requestedUrl()))
        return;
    m_sinceUserAction.invalidate();
    emit openRequested(request.requestedUrl());
}
