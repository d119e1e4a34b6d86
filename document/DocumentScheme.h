#pragma once

#include <QByteArray>
#include <QUrl>

class QWebEngineProfile;

namespace tessaly {

// The private URL scheme through which documents hand their converted
// drawings to the web engine. Serving the bytes from a scheme handler has no
// size limit (setContent() fails silently above 2 MB) and the scheme is
// marked local with local access, so the drawings' file: bitmap references
// load while remote addresses stay unreachable.
class DocumentScheme
{
public:
    static const char *const Name;

    // Must run before the QApplication is created.
    static void registerScheme();

    // The web profile of every document view: off the record, serving the
    // scheme, refusing every request that would leave this machine.
    // Created on first use, owned by the application object. Main thread.
    static QWebEngineProfile *profile();

    // Makes the bytes reachable under a new address of the scheme until
    // withdrawn. The data is shared, not copied.
    static QUrl publish(const QByteArray &data, const QByteArray &mimeType);
    static void withdraw(const QUrl &url);
};

} // namespace tessaly
