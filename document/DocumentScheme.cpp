#include "document/DocumentScheme.h"

#include "document/DocumentSchemeHandler.h"
#include "document/HairlineScript.h"
#include "document/LocalOnlyRequestInterceptor.h"
#include "document/PageViewScript.h"
#include "document/TextSelectionScript.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace tessaly {

const char *const DocumentScheme::Name = "tessaly-drawing";

namespace {

QPointer<QWebEngineProfile> g_profile;
QPointer<DocumentSchemeHandler> g_handler;

void configureSettings(QWebEngineSettings *settings)
{
    // The page's own script sizes each page, so scripts stay on; everything
    // else a drawing does not need is off.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // Every family the page writer names ends with a generic family, which
    // the engine takes from fontconfig as librsvg does; text without any
    // family (none that a drawing gives) is drawn sans-serif too, not in the
    // engine's serif standard font.
    settings->setFontFamily(QWebEngineSettings::StandardFont, settings->fontFamily(QWebEngineSettings::SansSerifFont));
}

} // namespace

void DocumentScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(Name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile *DocumentScheme::profile()
{
    if (!g_profile) {
        g_profile = new QWebEngineProfile(QCoreApplication::instance());
        g_handler = new DocumentSchemeHandler(g_profile);
        g_profile->installUrlSchemeHandler(Name, g_handler);
        g_profile->setUrlRequestInterceptor(new LocalOnlyRequestInterceptor(g_profile));
        configureSettings(g_profile->settings());
        // The sheets first: the hairline rule measures the scale they set.
        g_profile->scripts()->insert(PageViewScript::script());
        g_profile->scripts()->insert(HairlineScript::script());
        g_profile->scripts()->insert(TextSelectionScript::script());
    }
    return g_profile;
}

QUrl DocumentScheme::publish(const QByteArray &data, const QByteArray &mimeType)
{
    profile();
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    g_handler->publish(key, data, mimeType);
    QUrl url;
    url.setScheme(QLatin1String(Name));
    url.setPath(key);
    return url;
}

void DocumentScheme::withdraw(const QUrl &url)
{
    if (g_handler)
        g_handler->withdraw(url.path());
}

} // namespace tessaly
