/*
 * Writes bytes to a randomly named hidden file in the target's folder and moves it to its final
 * name once it is complete. The order is open, write, commit; commit syncs, closes and then
 * publishes by the policy. Errors pass through fail(), which keeps the text and drops the private
 * file, so a later write or commit repeats that reason. A process-wide set under a mutex lists the
 * private files, so that an interrupted program can delete them from another thread.
 */
#include "export/OutputFile.h"
#include "conversion/LocalFileName.h"

#include "export/OutputRun.h"
#include "export/OutputTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tessaly {

namespace {

// Beyond this many taken names something else is wrong with the folder.
constexpr int MostNumberedNames = 10000;
constexpr int MostTemporaryNameAttempts = 100;

// The private files being written, for removeUnfinishedFiles().
QMutex unfinishedMutex;
// Callers hold unfinishedMutex for as long as they use the reference.
QSet<QByteArray> &unfinishedFiles()
{
    static QSet<QByteArray> files;
    return files;
}

void setUnfinished(const QByteArray &name, bool unfinished)
{
    QMutexLocker locker(&unfinishedMutex);
    if (unfinished)
        unfinishedFiles().insert(name);
    else
        unfinishedFiles().remove(name);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    // sizeof counts the terminating null, hence the - 1: the index runs from 0 to 61 over the 62
    // characters.
    for (int i = 0; i < 6; ++i)
        suffix.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]));
    return suffix;
}

// Error numbers taken to mean that the kernel or file system lacks the call. commit() then goes on
// without the sync, and publishExclusively() tries a hard link instead.
bool isMissingFeature(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EPERM;
}

// An empty result means go ahead. NextFreeName gets that for any path, and so does Replace without
// a run.
QString refusalReason(const QString &path, ExistingOutput existing, const OutputTransaction *transaction)
{
    struct stat status = {};
    // lstat() also finds a link whose target is gone, so such a name counts as taken; stat() would
    // report nothing there.
    if (existing == ExistingOutput::Refuse && ::lstat(LocalFileName::encode(path).constData(), &status) == 0)
        return QStringLiteral("%1 already exists").arg(path);
    const OutputRun *run = transaction ? transaction->run() : nullptr;
    if (existing != ExistingOutput::Replace || !run)
        return QString();
    switch (run->roleOf(path)) {
    case OutputRun::Role::Input:
        return QStringLiteral("%1 is one of the drawings being converted; it is not replaced").arg(path);
    case OutputRun::Role::Output:
        return QStringLiteral("%1 was written earlier in this run; it is not replaced").arg(path);
    case OutputRun::Role::None:
        break;
    }
    return QString();
}

} // namespace

OutputFile::OutputFile(QString path, ExistingOutput existing, OutputTransaction *transaction)
    : m_path(std::move(path))
    , m_existing(existing)
    , m_transaction(transaction)
{
}

OutputFile::~OutputFile()
{
    removeTemporary();
}

bool OutputFile::finishWriting(bool written, const QString &failure, QString *errorText)
{
    if (!written) {
        *errorText = m_error.isEmpty() ? failure : m_error;
        return false;
    }
    // A writer that succeeded without producing a byte has not opened the file yet; opening it
    // here publishes an empty file.
    if (!(isOpen() || open()) || !commit()) {
        *errorText = m_error;
        return false;
    }
    return true;
}

bool OutputFile::open()
{
    // For out/a.svg the private name is out/.a.svg. followed by six random characters. Being in
    // the same folder keeps the later rename within one file system, which rename() requires.
    const QFileInfo target(m_path);
    // Hidden, so a file manager showing the folder does not flash it.
    const QString prefix = QDir(target.path()).filePath(QLatin1Char('.') + target.fileName() + QLatin1Char('.'));
    for (int attempt = 0; attempt < MostTemporaryNameAttempts; ++attempt) {
        const QString candidate = prefix + randomSuffix();
        const QByteArray name = LocalFileName::encode(candidate);
        // 0666: the kernel applies the umask, as for any new file.
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_temporaryPath = candidate;
            setUnfinished(name, true);
            return true;
        }
        // Only a taken name is worth another suffix; other errors end the loop at once.
        if (errno != EEXIST)
            return failWithErrno(QStringLiteral("cannot write %1"), errno);
    }
    return failWithErrno(QStringLiteral("cannot write %1"), EEXIST);
}

bool OutputFile::write(const char *data, qint64 size)
{
    if (m_descriptor < 0)
        return fail(m_error.isEmpty() ? QStringLiteral("cannot write %1: the file is not open").arg(m_path) : m_error);
    // One call may take fewer bytes than asked: if 4096 of 10000 are taken, the next round starts
    // at byte 4096 with 5904 left.
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A return of zero sets no errno, so it is reported as a full disk instead of looping
        // forever.
        if (written <= 0)
            return failWithErrno(QStringLiteral("cannot write %1"), written < 0 ? errno : ENOSPC);
        data += written;
        size -= written;
    }
    return true;
}

bool OutputFile::commit()
{
    if (m_descriptor < 0)
        return fail(m_error.isEmpty() ? QStringLiteral("cannot write %1: the file is not open").arg(m_path) : m_error);
    // A full disk or a failing device may show only now.
    if (::fsync(m_descriptor) != 0 && !isMissingFeature(errno) && errno != EROFS)
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    // The mode is copied before publishing, so the new file does not appear under the name with
    // other permissions first. The mask drops the file type and keeps the permission bits; a link
    // or a free name leaves the mode from open().
    if (m_existing == ExistingOutput::Replace) {
        struct stat status = {};
        if (::lstat(LocalFileName::encode(m_path).constData(), &status) == 0 && S_ISREG(status.st_mode))
            ::fchmod(m_descriptor, status.st_mode & 07777);
    }
    // Cleared before the close, whatever its outcome: removeTemporary() would otherwise close the
    // same number again, which by then may belong to another thread's file.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 && errno != EINTR)
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    if (!publish())
        return false;

    // Publishing has used up the private name. Clearing the path keeps the destructor from trying
    // to remove it.
    const QByteArray temporaryName = LocalFileName::encode(m_temporaryPath);
    setUnfinished(temporaryName, false);
    m_temporaryPath.clear();
    // Looked up only after publish(), because NextFreeName may have changed m_path to a numbered
    // name.
    struct stat status = {};
    if (m_transaction && ::lstat(LocalFileName::encode(m_path).constData(), &status) == 0)
        m_transaction->recordWritten(m_path, status);
    return true;
}

bool OutputFile::publish()
{
    int error = 0;
    switch (m_existing) {
    case ExistingOutput::Refuse:
        if (publishExclusively(m_path, &error))
            return true;
        m_nameRefused = error == EEXIST;
        return m_nameRefused ? fail(QStringLiteral("%1 already exists").arg(m_path))
                             : failWithErrno(QStringLiteral("cannot write %1"), error);
    case ExistingOutput::NextFreeName:
        // Number 1 is the name as asked: with "a.svg" and "a (2).svg" taken, the file becomes "a
        // (3).svg". Each try is the exclusive rename itself, not a check before it, so a name that
        // another process takes meanwhile just leads to the next number.
        for (int number = 1; number <= MostNumberedNames; ++number) {
            const QString candidate = numberedName(m_path, number);
            if (publishExclusively(candidate, &error)) {
                m_path = candidate;
                return true;
            }
            if (error != EEXIST)
                return failWithErrno(QStringLiteral("cannot write %1"), error);
        }
        return fail(QStringLiteral("cannot write %1: no free name for it").arg(m_path));
    case ExistingOutput::Replace:
        return replace();
    }
    return false;
}

bool OutputFile::publishExclusively(const QString &name, int *error)
{
    const QByteArray from = LocalFileName::encode(m_temporaryPath);
    const QByteArray to = LocalFileName::encode(name);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *error = errno;
    // EEXIST is not among these errors, so a taken name returns here and the caller decides what
    // it means.
    if (!isMissingFeature(*error))
        return false;
    // A hard link is created exclusively too, on every POSIX file system.
    if (::link(from.constData(), to.constData()) != 0) {
        *error = errno;
        return false;
    }
    ::unlink(from.constData());
    return true;
}

bool OutputFile::replace()
{
    // Asked again at the last moment: another conversion of the same run may have written this
    // name since an earlier isRefused().
    const QString refusal = refusalReason(m_path, m_existing, m_transaction);
    if (!refusal.isEmpty()) {
        m_nameRefused = true;
        return fail(refusal);
    }
    if (::rename(LocalFileName::encode(m_temporaryPath).constData(), LocalFileName::encode(m_path).constData()) != 0)
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    return true;
}

bool OutputFile::fail(const QString &text)
{
    m_error = text;
    removeTemporary();
    return false;
}

bool OutputFile::failWithErrno(const QString &what, int error)
{
    return fail(what.arg(m_path) + QStringLiteral(": ") + systemText(error));
}

// Closes and deletes whatever is still held. Each part is reset once released, so a second call,
// such as the destructor's after fail(), does nothing.
void OutputFile::removeTemporary()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (m_temporaryPath.isEmpty())
        return;
    // Unlinked before it leaves the set, so removeUnfinishedFiles() still knows the name if it
    // runs in between.
    const QByteArray name = LocalFileName::encode(m_temporaryPath);
    ::unlink(name.constData());
    setUnfinished(name, false);
    m_temporaryPath.clear();
}

bool OutputFile::writeFile(const QString &path, const QByteArray &bytes, ExistingOutput existing,
                           OutputTransaction *transaction, QString *errorText, QString *writtenPath)
{
    OutputFile file(path, existing, transaction);
    if (file.open() && file.write(bytes) && file.commit()) {
        if (writtenPath)
            *writtenPath = file.path();
        return true;
    }
    if (errorText)
        *errorText = file.errorString();
    return false;
}

QString OutputFile::numberedName(const QString &path, int number)
{
    if (number <= 1)
        return path;
    // Only the last suffix is set apart: number 2 of "a.b.svg" is "a.b (2).svg".
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString name = QStringLiteral("%1 (%2)").arg(file.completeBaseName()).arg(number)
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // QFileInfo gives "." as the path of both "a.svg" and "./a.svg"; the prefix test tells them
    // apart, so a bare name stays bare.
    return file.path() == QStringLiteral(".") && !path.startsWith(QStringLiteral("./"))
        ? name
        : QDir(file.path()).filePath(name);
}

bool OutputFile::isRefused(const QString &path, ExistingOutput existing, const OutputTransaction *transaction,
                           QString *reason)
{
    const QString refusal = refusalReason(path, existing, transaction);
    if (reason)
        *reason = refusal;
    return !refusal.isEmpty();
}

// The names are stored already encoded, which leaves only the unlink. One that was published a
// moment ago no longer exists, and its unlink simply fails.
void OutputFile::removeUnfinishedFiles()
{
    QMutexLocker locker(&unfinishedMutex);
    for (const QByteArray &name : std::as_const(unfinishedFiles()))
        ::unlink(name.constData());
    unfinishedFiles().clear();
}

} // namespace tessaly
