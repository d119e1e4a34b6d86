/*
 * Remembers a run's files as device and inode pairs and holds the handle of its one output folder.
 * add() and roleOf() first let locate() turn the path into a folder handle and a name, then stat
 * through that. The mutex guards the sets and the folder; since it is not recursive, locate() must
 * have released it before its callers take it themselves.
 */
#include "export/OutputRun.h"
#include "conversion/LocalFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace tessaly {

namespace {

// Purely textual: relative paths are completed from the current folder and ".." is folded without
// resolving links, so it matches m_folderPath only when that was made the same way.
QString absoluteFolderOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

} // namespace

OutputRun::~OutputRun()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

bool OutputRun::openFolder(const QString &path, QString *error)
{
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Cleared so that a failed mkpath() that sets no errno does not put an older error's words
    // into the message.
    errno = 0;
    int descriptor = -1;
    if (QDir().mkpath(folder))
        descriptor = ::open(LocalFileName::encode(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(path)
                + (errno ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)) : QString());
        return false;
    }
    // The old handle is closed only once the new one is open, so a failure keeps the earlier
    // folder. A Location handed out before this point holds the old descriptor and must not be
    // used afterwards.
    QMutexLocker locker(&m_mutex);
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = descriptor;
    m_folderPath = folder;
    return true;
}

bool OutputRun::holds(const QString &path) const
{
    QMutexLocker locker(&m_mutex);
    return m_folder >= 0 && absoluteFolderOf(path) == m_folderPath;
}

OutputRun::Location OutputRun::locate(const QString &path) const
{
    QMutexLocker locker(&m_mutex);
    if (m_folder >= 0 && absoluteFolderOf(path) == m_folderPath)
        return {m_folder, LocalFileName::encode(QFileInfo(path).fileName())};
    return {AT_FDCWD, LocalFileName::encode(path)};
}

void OutputRun::addInput(const QString &path)
{
    add(path, Role::Input, true);
}

void OutputRun::addOutput(const QString &path)
{
    add(path, Role::Output, false);
}

void OutputRun::add(const QString &path, Role role, bool followLink)
{
    const Location file = locate(path);
    struct stat status = {};
    // An input that is a link is followed, which protects the drawing it leads to; an output is
    // recorded as the entry at the name itself.
    if (::fstatat(file.folder, file.name.constData(), &status, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return;
    QMutexLocker locker(&m_mutex);
    (role == Role::Input ? m_inputs : m_outputs).insert({status.st_dev, status.st_ino});
}

OutputRun::Role OutputRun::roleOf(const QString &path) const
{
    const Location file = locate(path);
    struct stat status = {};
    if (::fstatat(file.folder, file.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Role::None;
    const FileId id{status.st_dev, status.st_ino};
    QMutexLocker locker(&m_mutex);
    // Inputs are looked up first, so a file in both sets counts as an input.
    if (m_inputs.contains(id))
        return Role::Input;
    return m_outputs.contains(id) ? Role::Output : Role::None;
}

} // namespace tessaly
