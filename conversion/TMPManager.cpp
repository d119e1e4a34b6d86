#include "conversion/TMPManager.h"

#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "conversion/UnnamedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QUuid>
#include <QtDebug>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace tessaly {

const char *const TMPManager::DidSaveFileNotification = "com.lanternfly.Tessaly-2.TMPManagerDidSavedFile";

namespace {

// The one spelling of a file's URL: saveBitmap returns it, the pages carry it
// and savedFileURLs lists it, so export can find the references literally.
QString urlTextOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file is made without a name and named only when complete, so a
// process killed while writing leaves nothing; where the file system cannot,
// it is written under a temporary name and renamed. Owner-only (0600) in the
// owner-only folder. Empty on success, else the system's reason.
QString writeAtomically(const QString &folder, const QString &name, const unsigned char *bytes, std::size_t length)
{
    const int directory = ::open(LocalFileName::encode(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return systemText(errno);
    const QByteArray finalName = LocalFileName::encode(name);
    QByteArray temporaryName;
    int descriptor = UnnamedFile::create(directory, 0600);
    if (descriptor < 0 && UnnamedFile::isUnsupported(errno)) {
        temporaryName = UnnamedFile::temporaryName(finalName);
        descriptor = ::openat(directory, temporaryName.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    int error = descriptor < 0 ? errno : 0;
    if (!error && !UnnamedFile::writeAll(descriptor, reinterpret_cast<const char *>(bytes), length))
        error = errno;
    if (!error) {
        const bool named = temporaryName.isEmpty()
            ? UnnamedFile::link(descriptor, directory, finalName.constData())
            : ::renameat2(directory, temporaryName.constData(), directory, finalName.constData(), RENAME_NOREPLACE)
                == 0;
        if (!named)
            error = errno;
    }
    if (descriptor >= 0)
        ::close(descriptor);
    if (error && !temporaryName.isEmpty())
        ::unlinkat(directory, temporaryName.constData(), 0);
    ::close(directory);
    return error ? systemText(error) : QString();
}

// Bytes that start, after white space, with a tag: the SVG document libcdr
// makes of a vector pattern ("<?xml ..."), never a bitmap ("BM", PNG's and
// JPEG's signatures).
bool isMarkup(const unsigned char *bytes, std::size_t length)
{
    for (std::size_t i = 0; bytes && i < length; ++i) {
        if (!std::isspace(bytes[i]))
            return bytes[i] == '<';
    }
    return false;
}

} // namespace

QString TMPManager::newBitmapName(const unsigned char *bytes, std::size_t length)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + (isMarkup(bytes, length) ? QStringLiteral(".svg") : QStringLiteral(".bmp"));
}

TMPManager::TMPManager()
{
    // The first caller may be a worker thread that ends long before the
    // process does; the store itself never needs an event loop, but keep it
    // on the main thread so its affinity never points at a finished thread.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TMPManager *TMPManager::instance()
{
    // Function-local statics are created exactly once even when the main
    // thread and a conversion worker ask at the same moment. Never deleted:
    // observers may still be connected when the process ends.
    static TMPManager *const store = new TMPManager;
    return store;
}

QString TMPManager::saveBitmap(const unsigned char *bytes, std::size_t length)
{
    if (!bytes && length > 0)
        return QString();
    QMutexLocker writing(&m_writeMutex);
    if (m_stopped)
        return QString();
    QString folderFailure;
    const QString folder = ProcessFolder::path(&folderFailure);
    if (folder.isEmpty()) {
        recordFailure(folderFailure);
        return QString();
    }
    const QString name = newBitmapName(bytes, length);
    const QString failure = writeAtomically(folder, name, bytes, length);
    if (!failure.isEmpty()) {
        recordFailure(QStringLiteral("Cannot write temporary files in %1: %2").arg(folder, failure));
        return QString();
    }
    const QString path = QDir(folder).filePath(name);

    {
        QMutexLocker locker(&m_mutex);
        m_savedPaths.insert(path);
    }
    writing.unlock();

    const QUrl url = QUrl::fromLocalFile(path);
    emit didSaveFile(url);
    return url.toString(QUrl::FullyEncoded);
}

void TMPManager::recordFailure(const QString &reason)
{
    QMutexLocker locker(&m_mutex);
    m_lastFailure = reason;
}

QString TMPManager::lastFailure() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastFailure;
}

QSet<QString> TMPManager::savedFileURLs() const
{
    const QSet<QString> paths = savedPaths();
    QSet<QString> urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls.insert(urlTextOf(path));
    return urls;
}

void TMPManager::copyAllToDirectory(const QString &directory) const
{
    const QDir destinationDir(directory);
    for (const QString &path : savedPaths()) {
        const QString destination = destinationDir.filePath(QFileInfo(path).fileName());
        QFile source(path);
        // QFile::copy refuses an existing destination, as the store must:
        // a bitmap already beside a saved drawing is left as it is.
        if (!source.copy(destination))
            qWarning("error: %s",
                     qUtf8Printable(
                         QStringLiteral("could not copy %1 to %2: %3").arg(path, destination, source.errorString())));
    }
}

void TMPManager::removeSavedFilesAndStop()
{
    QMutexLocker writing(&m_writeMutex);
    m_stopped = true;
    for (const QString &path : savedPaths())
        QFile::remove(path);
    ProcessFolder::removeOwn();
}

QSet<QString> TMPManager::savedPaths() const
{
    QMutexLocker locker(&m_mutex);
    return m_savedPaths;
}

} // namespace tessaly
