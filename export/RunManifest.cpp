/*
 * Appends conversion records to a file as JSON lines through a raw descriptor. open() obtains the
 * descriptor, append() turns an entry into a line and writes it, and the destructor closes it.
 * Each of open(), append() and errorString() holds the mutex while it touches the shared state.
 */
#include "export/RunManifest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessaly {

namespace {

QString systemReason(int error)
{
    // A link at the name: open() says "Too many levels of symbolic links".
    if (error == ELOOP)
        return QStringLiteral("it is a symbolic link, which is not followed");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

RunManifest::~RunManifest()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool RunManifest::open(const QString &path)
{
    QMutexLocker locker(&m_mutex);
    m_path = path;
    m_descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
        m_error = QStringLiteral("cannot open the manifest %1: %2").arg(path, systemReason(errno));
        return false;
    }
    return true;
}

QByteArray RunManifest::line(const Entry &entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("input"), entry.input);
    object.insert(QStringLiteral("outputs"), QJsonArray::fromStringList(entry.outputs));
    object.insert(QStringLiteral("pages"), entry.pages);
    object.insert(QStringLiteral("status"), entry.status);
    object.insert(QStringLiteral("error"), entry.error);
    object.insert(QStringLiteral("milliseconds"), entry.milliseconds);
    // Compact output has no line breaks and JSON escapes those inside strings, so an entry stays
    // on one line whatever its error text holds.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool RunManifest::append(const Entry &entry)
{
    // The newline joins the buffer first, so that it goes out in the same write() as its line.
    const QByteArray bytes = line(entry) + '\n';
    QMutexLocker locker(&m_mutex);
    if (m_descriptor < 0)
        return false;
    ssize_t written = -1;
    // EINTR means that nothing was written yet, so the retry cannot duplicate a line.
    do {
        written = ::write(m_descriptor, bytes.constData(), std::size_t(bytes.size()));
    } while (written < 0 && errno == EINTR);
    if (written == bytes.size())
        return true;
    // A short write, say 60 of 100 bytes, sets no errno, so a full disk is reported. The rest is
    // not sent on, as it could land behind another program's line.
    const int cause = written < 0 ? errno : ENOSPC;
    m_error = QStringLiteral("cannot write the manifest %1: %2").arg(m_path, systemReason(cause));
    return false;
}

QString RunManifest::errorString() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

} // namespace tessaly
