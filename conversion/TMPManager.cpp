#include "conversion/TMPManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>
#include <QUuid>
#include <QtDebug>

namespace tessaly {

const char *const TMPManager::DidSaveFileNotification = "com.lanternfly.Tessaly-2.TMPManagerDidSavedFile";

namespace {

// Empty when there is no temporary directory: QDir::tempPath() answers an
// empty text for a TMPDIR that does not exist, and a relative name would
// land in whatever the current directory happens to be.
QString newBitmapPath()
{
    const QString directory = QDir::tempPath();
    if (directory.isEmpty() || QDir::isRelativePath(directory))
        return QString();
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".bmp");
    return QDir(directory).filePath(name);
}

// The one spelling of a file's URL: saveBitmap returns it, the pages carry it
// and savedFileURLs lists it, so export can find the references literally.
QString urlTextOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Empty on success, else why the file could not be written.
QString writeAtomically(const QString &path, const unsigned char *bytes, std::size_t length)
{
    QSaveFile file(path);
    // Unbuffered: a full disk must show as a short write, not as a commit()
    // that succeeds with a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (length > 0 && file.write(reinterpret_cast<const char *>(bytes), qint64(length)) != qint64(length)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace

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
    const QString path = newBitmapPath();
    if (path.isEmpty()) {
        recordFailure(QStringLiteral("Cannot write temporary files: the temporary folder %1 does not exist")
                          .arg(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"))));
        return QString();
    }
    const QString failure = writeAtomically(path, bytes, length);
    if (!failure.isEmpty()) {
        recordFailure(
            QStringLiteral("Cannot write temporary files in %1: %2").arg(QFileInfo(path).absolutePath(), failure));
        return QString();
    }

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
}

QSet<QString> TMPManager::savedPaths() const
{
    QMutexLocker locker(&m_mutex);
    return m_savedPaths;
}

} // namespace tessaly
