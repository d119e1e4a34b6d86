#include "document/DocumentWebPage.h"

namespace tessaly {

DocumentWebPage::DocumentWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool DocumentWebPage::isNavigationAllowed(const QUrl &requested, const QUrl &documentUrl)
{
    // Jumps to a fragment of the drawing itself stay within the document.
    return !documentUrl.isEmpty()
        && requested.adjusted(QUrl::RemoveFragment) == documentUrl.adjusted(QUrl::RemoveFragment);
}

bool DocumentWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    return isNavigationAllowed(url, m_documentUrl);
}

} // namespace tessaly
