#include "shell/RuntimeFolder.h"

#include "conversion/LocalFileName.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

RuntimeFolder::Problem problemOpening(int error)
{
    switch (error) {
    case ENOENT:
        return RuntimeFolder::Problem::Missing;
    case ELOOP: // O_NOFOLLOW met a link at the last component
        return RuntimeFolder::Problem::Link;
    case ENOTDIR: // O_DIRECTORY met something else, or a file stands in the path
        return RuntimeFolder::Problem::NotAFolder;
    default:
        return RuntimeFolder::Problem::Unreadable;
    }
}

RuntimeFolder::Problem problemOf(const struct stat &status, uid_t uid)
{
    if (!S_ISDIR(status.st_mode))
        return RuntimeFolder::Problem::NotAFolder;
    if (status.st_uid != uid)
        return RuntimeFolder::Problem::NotOwned;
    // 0700 exactly: no access for group or others, no sticky, setgid or setuid bit.
    if ((status.st_mode & 07777) != S_IRWXU)
        return RuntimeFolder::Problem::TooOpen;
    return RuntimeFolder::Problem::None;
}

// The check, leaving `descriptor` open on the folder examined (or -1).
RuntimeFolder::Check checkKeeping(const QByteArray &path, uid_t uid, int &descriptor)
{
    using Problem = RuntimeFolder::Problem;
    RuntimeFolder::Check result;
    result.path = LocalFileName::decode(path);
    if (path.isEmpty()) {
        result.problem = Problem::Unset;
        return result;
    }
    if (!path.startsWith('/')) {
        result.problem = Problem::Relative;
        return result;
    }
    // O_PATH is not enough for fstat on every kernel we meet; O_RDONLY on a
    // folder reads nothing and needs only the permission the owner has.
    descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // A link to a folder gives ENOTDIR under O_DIRECTORY on some systems: ask.
        struct stat entry = {};
        if (::lstat(path.constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
            result.problem = Problem::Link;
        else
            result.problem = problemOpening(errno);
        return result;
    }
    struct stat status = {};
    result.problem = ::fstat(descriptor, &status) == 0 ? problemOf(status, uid) : Problem::Unreadable;
    return result;
}

} // namespace

RuntimeFolder::Check RuntimeFolder::check(const QByteArray &path, uid_t uid)
{
    int descriptor = -1;
    const Check result = checkKeeping(path, uid, descriptor);
    if (descriptor >= 0)
        ::close(descriptor);
    return result;
}

QString RuntimeFolder::socketFolder(const Check &check)
{
    if (!check.isPrivate())
        return QString();
    // The one folder held: a new one (the variable changed, as in tests)
    // lets the former go.
    static QMutex mutex;
    static QByteArray heldPath;
    static int held = -1;
    const QByteArray path = LocalFileName::encode(check.path);
    QMutexLocker locker(&mutex);
    if (held >= 0 && heldPath == path)
        return QStringLiteral("/proc/self/fd/%1").arg(held);
    int descriptor = -1;
    const Check again = checkKeeping(path, ::getuid(), descriptor);
    if (!again.isPrivate()) {
        if (descriptor >= 0)
            ::close(descriptor);
        return QString();
    }
    const QString reached = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    struct stat throughProc = {};
    struct stat opened = {};
    if (::stat(LocalFileName::encode(reached).constData(), &throughProc) != 0 || ::fstat(descriptor, &opened) != 0
        || throughProc.st_dev != opened.st_dev || throughProc.st_ino != opened.st_ino) {
        // No /proc here: the folder's own check is what there is.
        ::close(descriptor);
        return check.path;
    }
    if (held >= 0)
        ::close(held);
    held = descriptor;
    heldPath = path;
    return reached;
}

RuntimeFolder::Check RuntimeFolder::ofThisSession()
{
    return check(qgetenv("XDG_RUNTIME_DIR"), ::getuid());
}

QString RuntimeFolder::description(const Check &check)
{
    const QString path = check.path;
    switch (check.problem) {
    case Problem::None:
        return QString();
    case Problem::Unset:
        return QStringLiteral("XDG_RUNTIME_DIR is not set");
    case Problem::Relative:
        return QStringLiteral("the runtime folder %1 is not an absolute path").arg(path);
    case Problem::Missing:
        return QStringLiteral("the runtime folder %1 does not exist").arg(path);
    case Problem::Link:
        return QStringLiteral("the runtime folder %1 is a symbolic link").arg(path);
    case Problem::NotAFolder:
        return QStringLiteral("the runtime folder %1 is not a folder").arg(path);
    case Problem::NotOwned:
        return QStringLiteral("the runtime folder %1 belongs to another user").arg(path);
    case Problem::TooOpen:
        return QStringLiteral("the runtime folder %1 is not private (mode 0700)").arg(path);
    case Problem::Unreadable:
        return QStringLiteral("the runtime folder %1 cannot be examined").arg(path);
    }
    return QString();
}

} // namespace tessaly
