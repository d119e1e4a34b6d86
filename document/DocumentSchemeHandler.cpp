/*
 * Keeps published bytes in a hash by key and answers a GET request whose URL path is a known key;
 * other requests fail as not found.
 */
#include "document/DocumentSchemeHandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace tessaly {

void DocumentSchemeHandler::publish(const QString &key, const QByteArray &data, const QByteArray &mimeType)
{
    m_entries.insert(key, Entry{data, mimeType});
}

void DocumentSchemeHandler::withdraw(const QString &key)
{
    m_entries.remove(key);
}

void DocumentSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const auto found = m_entries.constFind(job->requestUrl().path());
    if (found == m_entries.constEnd() || job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer shares the published bytes and lives as long as the job.
    auto *buffer = new QBuffer(job);
    // QByteArray is implicitly shared, so withdrawing the entry during the reply leaves the
    // buffer's bytes intact.
    buffer->setData(found->data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(found->mimeType, buffer);
}

} // namespace tessaly
