/*
 * Decides each request by its URL's scheme alone, against a short fixed list; a request with
 * another scheme is blocked, and a listed one is left untouched to load as usual.
 */
#include "document/LocalOnlyRequestInterceptor.h"

#include "document/DocumentScheme.h"

#include <QUrl>

namespace tessaly {

bool LocalOnlyRequestInterceptor::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(DocumentScheme::Name) || scheme == QLatin1String("file")
        || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

void LocalOnlyRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isAllowed(info.requestUrl()))
        info.block(true);
}

} // namespace tessaly
