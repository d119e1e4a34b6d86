#include "export/RunManifest.h"

#include "conversion/LocalFileName.h"
#include "conversion/UnnamedFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Why a file of this type cannot be the manifest; empty for a regular file.
QString kindRefusal(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    const char *kind = S_ISFIFO(mode) ? "a named pipe"
        : S_ISDIR(mode)               ? "a folder"
        : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
        : S_ISSOCK(mode)              ? "a socket"
                                      : "not a file";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

// A name holding bytes that are not UTF-8 (LocalFileName's escapes).
bool hasEscapedBytes(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            return true;
    }
    return false;
}

// What JSON readers can show: each escaped byte as U+FFFD.
QString readable(QString name)
{
    for (QChar &c : name) {
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
            c = QChar::ReplacementCharacter;
    }
    return name;
}

QString bytesOf(const QString &name)
{
    return QString::fromLatin1(LocalFileName::encode(name).toBase64());
}

// Holds an exclusive lock on the file while a line is checked or written:
// converters of ours sharing the file never cut into each other's lines.
class FileLock
{
public:
    explicit FileLock(int descriptor)
        : m_descriptor(descriptor)
    {
        while (::flock(m_descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(m_descriptor, LOCK_UN); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_descriptor;
};

// Where the last line of the file starts if the file does not end with a
// newline (a line cut by a full disk or an older program), else -1.
off_t startOfCutLine(int descriptor, off_t size)
{
    if (size == 0)
        return -1;
    char buffer[4096];
    off_t end = size;
    bool last = true;
    while (end > 0) {
        const off_t start = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        const ssize_t got = ::pread(descriptor, buffer, std::size_t(end - start), start);
        if (got != end - start)
            return -1;
        for (ssize_t i = got - 1; i >= 0; --i) {
            if (buffer[i] == '\n')
                return last && i == got - 1 ? -1 : start + i + 1;
            last = false;
        }
        end = start;
    }
    return 0;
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
    const QByteArray name = LocalFileName::encode(path);
    auto refuse = [&](const QString &reason) {
        m_error = QStringLiteral("cannot open the manifest %1: %2").arg(path, reason);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
        return false;
    };
    // Refused before it is opened: opening a named pipe waits for a reader,
    // and opening a device may do something.
    struct stat status = {};
    if (::lstat(name.constData(), &status) == 0 && !S_ISLNK(status.st_mode) && !kindRefusal(status.st_mode).isEmpty())
        return refuse(kindRefusal(status.st_mode));
    // Non-blocking, so one put there since cannot hang the open either.
    // Readable too: the end of the file is checked for a cut line.
    m_descriptor =
        ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
        const int cause = errno;
        return refuse(cause == ENXIO || cause == EISDIR ? kindRefusal(cause == ENXIO ? S_IFIFO : S_IFDIR)
                                                        : systemReason(cause));
    }
    if (::fstat(m_descriptor, &status) != 0)
        return refuse(systemReason(errno));
    if (!kindRefusal(status.st_mode).isEmpty())
        return refuse(kindRefusal(status.st_mode));
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) & ~O_NONBLOCK);
    return endCutLine() || refuse(systemReason(errno));
}

bool RunManifest::endCutLine()
{
    const FileLock lock(m_descriptor);
    struct stat status = {};
    if (::fstat(m_descriptor, &status) != 0)
        return false;
    const off_t cut = startOfCutLine(m_descriptor, status.st_size);
    if (cut < 0)
        return true;
    // A cut line of ours ("{..." without its end) cannot be read: it goes.
    // Anything else is someone's text, kept and ended with a newline.
    char first = 0;
    if (::pread(m_descriptor, &first, 1, cut) == 1 && first == '{')
        return ::ftruncate(m_descriptor, cut) == 0;
    return ::write(m_descriptor, "\n", 1) == 1;
}

QByteArray RunManifest::line(const Entry &entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("input"), readable(entry.input));
    // A name that is not UTF-8 reads with U+FFFD above; its exact bytes
    // come beside it, in base64.
    if (hasEscapedBytes(entry.input))
        object.insert(QStringLiteral("input_bytes"), bytesOf(entry.input));
    QJsonArray outputs;
    QJsonArray outputBytes;
    bool outputsEscaped = false;
    for (const QString &output : entry.outputs) {
        outputs.append(readable(output));
        outputBytes.append(bytesOf(output));
        outputsEscaped = outputsEscaped || hasEscapedBytes(output);
    }
    object.insert(QStringLiteral("outputs"), outputs);
    if (outputsEscaped)
        object.insert(QStringLiteral("outputs_bytes"), outputBytes);
    object.insert(QStringLiteral("pages"), entry.pages);
    object.insert(QStringLiteral("status"), entry.status);
    object.insert(QStringLiteral("error"), readable(entry.error));
    object.insert(QStringLiteral("milliseconds"), entry.milliseconds);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool RunManifest::append(const Entry &entry)
{
    const QByteArray bytes = line(entry) + '\n';
    QMutexLocker locker(&m_mutex);
    if (m_descriptor < 0)
        return false;
    const FileLock lock(m_descriptor);
    struct stat before = {};
    if (::fstat(m_descriptor, &before) != 0)
        return fail(errno);
    // One write of the whole line; a short one (a full disk) is taken back
    // after asking for the rest, whose failure says why.
    const ssize_t written = UnnamedFile::writeOnce(m_descriptor, bytes.constData(), std::size_t(bytes.size()));
    if (written == bytes.size())
        return true;
    int cause = written < 0 ? errno : 0;
    if (written >= 0) {
        if (UnnamedFile::writeAll(m_descriptor, bytes.constData() + written, std::size_t(bytes.size() - written)))
            return true;
        cause = errno;
        ::ftruncate(m_descriptor, before.st_size);
    }
    return fail(cause);
}

bool RunManifest::fail(int cause)
{
    m_error = QStringLiteral("cannot write the manifest %1: %2").arg(m_path, systemReason(cause));
    return false;
}

QString RunManifest::errorString() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

} // namespace tessaly
