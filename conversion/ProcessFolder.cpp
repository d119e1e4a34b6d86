#include "conversion/ProcessFolder.h"

#include "conversion/LocalFileName.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tessaly {

const char *const ProcessFolder::EnvironmentVariable = "TESSALY_PROCESS_FOLDER";
const char *const ProcessFolder::UnfinishedFilesList = "unfinished-files";

namespace {

struct Folders
{
    QMutex mutex;
    // Temporary folder -> this process's folder in it.
    QHash<QString, QString> byTemporaryFolder;
    // The ones made here (the others were handed down), and by which
    // process: a forked copy shares the table but must not remove them.
    QHash<QString, pid_t> made;
    bool exitHandlerSet = false;
};

Folders &folders()
{
    // Never destroyed: the exit handler runs after static destructors may
    // have begun.
    static Folders *const table = new Folders;
    return *table;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isLetters(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}


// A hidden temporary name of ours: ".NAME.XXXXXX" or ".tessaly-XXXXXX".
// Plain code: this also runs from the exit handler, when Qt's own
// machinery (QRegularExpression's caches) may be gone already.
bool isTemporaryName(const QByteArray &name)
{
    constexpr qsizetype suffix = 6;
    if (name.size() < 1 + 1 + 1 + suffix || name.front() != '.' || name.at(name.size() - suffix - 1) != '.')
        return name.size() == 9 + suffix && name.startsWith(".tessaly-") && isLetters(name.right(suffix));
    return isLetters(name.right(suffix));
}

// The files the abandoned folder's process noted, each removed while it is
// still a hidden file of ours under the temporary name it was given.
void removeUnfinishedFiles(int folder)
{
    const int list = ::openat(folder, ProcessFolder::UnfinishedFilesList, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (list < 0)
        return;
    QByteArray text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(list, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            text.append(buffer, got);
    }
    ::close(list);
    for (const QByteArray &path : text.split('\n')) {
        struct stat status = {};
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        if (path.startsWith('/') && isTemporaryName(name) && ::lstat(path.constData(), &status) == 0
            && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

// Deeper than anything of ours holds: the thumbnailer's folder holds the
// private folder of the process it is (its $TMPDIR), which holds files.
constexpr int MaximumTreeDepth = 4;

// Everything in the folder `name` of `parent`, then the folder itself.
// Folders inside (a few levels) are emptied the same way; every folder is
// opened without following a link, so a link put in its place is never
// entered, only removed.
void removeTree(int parent, const QByteArray &name, int depth = 0)
{
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        removeUnfinishedFiles(folder);
        if (DIR *entries = ::fdopendir(folder)) {
            QList<QByteArray> inner;
            while (const dirent *entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                if (::unlinkat(folder, entry->d_name, 0) != 0 && errno == EISDIR && depth < MaximumTreeDepth)
                    inner.append(QByteArray(entry->d_name));
            }
            for (const QByteArray &innerName : inner)
                removeTree(folder, innerName, depth + 1);
            ::closedir(entries);
        } else {
            ::close(folder);
        }
    }
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

void removeTree(const QString &path)
{
    removeTree(AT_FDCWD, LocalFileName::encode(path));
}

void removeOwnAtExit()
{
    ProcessFolder::removeOwn();
}

// A process that has ended but is not reaped yet (a zombie) writes
// nothing any more: it counts as gone.
bool isZombie(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    const char state = end >= 0 && end + 2 < text.size() ? text.at(end + 2) : '?';
    return state == 'Z' || state == 'X';
}

bool isAlive(pid_t pid, quint64 startTime)
{
    quint64 now = 0;
    return ProcessFolder::startTimeOf(pid, &now) && now == startTime && !isZombie(pid);
}

// A folder of this user's that is a folder, not a link, and private.
bool isPrivateFolderOfOurs(int parent, const QByteArray &name, bool requirePrivateMode)
{
    struct stat status = {};
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (!requirePrivateMode || (status.st_mode & 07777) == 0700);
}

// The folder the parent program named, if it really is the live parent's
// private folder in this temporary folder.
QString handedDownFolder(const QString &temporaryFolder)
{
    const QString named = qEnvironmentVariable(ProcessFolder::EnvironmentVariable);
    if (named.isEmpty() || QDir::cleanPath(QFileInfo(named).absolutePath()) != QDir::cleanPath(temporaryFolder))
        return QString();
    pid_t pid = 0;
    quint64 startTime = 0;
    if (!ProcessFolder::parseName(QFileInfo(named).fileName(), &pid, &startTime) || pid != ::getppid()
        || !isAlive(pid, startTime))
        return QString();
    return isPrivateFolderOfOurs(AT_FDCWD, LocalFileName::encode(named), true) ? named : QString();
}

QString makeFolder(const QString &temporaryFolder, QString *error)
{
    quint64 startTime = 0;
    ProcessFolder::startTimeOf(::getpid(), &startTime);
    QByteArray pattern = LocalFileName::encode(
        QDir(temporaryFolder).filePath(ProcessFolder::namePrefix(::getpid(), startTime) + QStringLiteral("XXXXXX")));
    // mkdtemp makes the folder exclusively, with mode 0700.
    if (!::mkdtemp(pattern.data())) {
        const int cause = errno;
        if (error)
            *error = QStringLiteral("Cannot write temporary files in %1: %2").arg(temporaryFolder, systemText(cause));
        return QString();
    }
    return LocalFileName::decode(pattern);
}

} // namespace

QString ProcessFolder::namePrefix(pid_t pid, quint64 startTime)
{
    return QStringLiteral("tessaly-%1-%2-%3-").arg(pid).arg(startTime).arg(pidNamespace());
}

QString ProcessFolder::pidNamespace()
{
    // "pid:[4026531836]": PIDs are numbers within it, and a process of
    // another one (a container sharing the temporary folder) is invisible
    // here, so its folders are never judged from here.
    static const QString id = [] {
        char link[64] = {};
        const ssize_t length = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
        QString digits;
        for (ssize_t i = 0; i < length; ++i) {
            if (link[i] >= '0' && link[i] <= '9')
                digits.append(QLatin1Char(link[i]));
        }
        return digits.isEmpty() ? QStringLiteral("0") : digits;
    }();
    return id;
}

bool ProcessFolder::parseName(const QString &name, pid_t *pid, quint64 *startTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^tessaly-([0-9]{1,10})-([0-9]{1,20})-([0-9]{1,20})-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || match.captured(3) != pidNamespace())
        return false;
    bool pidValid = false;
    bool timeValid = false;
    *pid = pid_t(match.captured(1).toLongLong(&pidValid));
    *startTime = match.captured(2).toULongLong(&timeValid);
    return pidValid && timeValid && *pid > 0;
}

bool ProcessFolder::startTimeOf(pid_t pid, quint64 *startTime)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name (field 2) may hold spaces and parentheses: the
    // fields after it start behind its last ')'. Start time is field 22.
    const qsizetype end = text.lastIndexOf(')');
    if (end < 0)
        return false;
    const QList<QByteArray> fields = text.mid(end + 2).split(' ');
    constexpr int startTimeIndex = 22 - 3;
    if (fields.size() <= startTimeIndex)
        return false;
    bool valid = false;
    *startTime = fields.at(startTimeIndex).toULongLong(&valid);
    return valid;
}

QString ProcessFolder::path(QString *error)
{
    const QString temporaryFolder = QDir::tempPath();
    if (temporaryFolder.isEmpty() || QDir::isRelativePath(temporaryFolder)) {
        if (error)
            *error = QStringLiteral("Cannot write temporary files: the temporary folder %1 does not exist")
                         .arg(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")));
        return QString();
    }
    Folders &table = folders();
    QMutexLocker locker(&table.mutex);
    const QString known = table.byTemporaryFolder.value(temporaryFolder);
    // Still there and still ours: nobody removed it or put a link there.
    if (!known.isEmpty() && isPrivateFolderOfOurs(AT_FDCWD, LocalFileName::encode(known), true))
        return known;
    QString folder = handedDownFolder(temporaryFolder);
    if (folder.isEmpty()) {
        folder = makeFolder(temporaryFolder, error);
        if (folder.isEmpty())
            return QString();
        table.made.insert(folder, ::getpid());
        if (!table.exitHandlerSet)
            table.exitHandlerSet = std::atexit(removeOwnAtExit) == 0;
    }
    table.byTemporaryFolder.insert(temporaryFolder, folder);
    return folder;
}

bool ProcessFolder::noteUnfinishedFile(const QByteArray &path)
{
    const QString folder = ProcessFolder::path();
    if (folder.isEmpty())
        return false;
    const QByteArray list = LocalFileName::encode(folder) + '/' + ProcessFolder::UnfinishedFilesList;
    const int descriptor =
        ::open(list.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const QByteArray line = path + '\n';
    const bool noted = ::write(descriptor, line.constData(), std::size_t(line.size())) == line.size();
    ::close(descriptor);
    return noted;
}

QProcessEnvironment ProcessFolder::childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString folder = path();
    if (!folder.isEmpty())
        environment.insert(QString::fromLatin1(EnvironmentVariable), folder);
    return environment;
}

QStringList ProcessFolder::removeAbandoned(const QString &temporaryFolder)
{
    QStringList removed;
    if (temporaryFolder.isEmpty())
        return removed;
    const int parent = ::open(LocalFileName::encode(temporaryFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return removed;
    const QStringList candidates =
        QDir(temporaryFolder)
            .entryList({QStringLiteral("tessaly-*")}, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : candidates) {
        pid_t pid = 0;
        quint64 startTime = 0;
        const QByteArray encoded = LocalFileName::encode(name);
        if (!parseName(name, &pid, &startTime) || isAlive(pid, startTime)
            || !isPrivateFolderOfOurs(parent, encoded, false))
            continue;
        removeTree(parent, encoded);
        removed.append(name);
    }
    ::close(parent);
    return removed;
}

QStringList ProcessFolder::removeAbandoned()
{
    return removeAbandoned(QDir::tempPath());
}

void ProcessFolder::removeOwn()
{
    Folders &table = folders();
    QMutexLocker locker(&table.mutex);
    for (auto folder = table.made.begin(); folder != table.made.end();) {
        if (folder.value() != ::getpid()) {
            ++folder;
            continue;
        }
        removeTree(folder.key());
        for (auto known = table.byTemporaryFolder.begin(); known != table.byTemporaryFolder.end();)
            known = known.value() == folder.key() ? table.byTemporaryFolder.erase(known) : std::next(known);
        folder = table.made.erase(folder);
    }
}

} // namespace tessaly
