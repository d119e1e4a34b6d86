#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace tessaly {

// The page of a document view. It shows one drawing and nothing else:
// every navigation other than the load of that drawing is refused, so no
// link, script or drop can take the view away from the document.
class DocumentWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    DocumentWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The only address the page may load.
    void setDocumentUrl(const QUrl &url) { m_documentUrl = url; }
    QUrl documentUrl() const { return m_documentUrl; }

    static bool isNavigationAllowed(const QUrl &requested, const QUrl &documentUrl);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_documentUrl;
};

} // namespace tessaly
