#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace tessaly {

// Blocks every request of a document view that would leave this machine:
// only the document scheme, file:, data: and blob: addresses load. A
// drawing is outside input and must not be able to call home.
class LocalOnlyRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool isAllowed(const QUrl &url);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

} // namespace tessaly
