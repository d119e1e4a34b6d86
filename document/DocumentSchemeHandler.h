#pragma once

#include <QByteArray>
#include <QHash>
#include <QWebEngineUrlSchemeHandler>

namespace tessaly {

// Answers requests of the document scheme with the bytes published under
// the requested address. Main thread only (the web engine calls it there).
class DocumentSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void publish(const QString &key, const QByteArray &data, const QByteArray &mimeType);
    void withdraw(const QString &key);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct Entry
    {
        QByteArray data;
        QByteArray mimeType;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace tessaly
