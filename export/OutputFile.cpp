/*
 * Writes an output file so that its final name appears only after its contents are complete.
 * open() creates a nameless file in the destination folder, or a hidden temporary one where that
 * is unsupported; write() fills it, and commit() syncs it, publishes it under the rule in
 * m_existing and reports it to the transaction, if any. A step that fails goes through fail(),
 * which keeps the error text and drops the temporary. Temporary names made by open() are also kept
 * in a process-wide set behind a mutex, from which removeUnfinishedFiles() deletes them.
 */
#include "export/OutputFile.h"
#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "conversion/UnnamedFile.h"

#include "export/OutputRun.h"
#include "export/OutputTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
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
// Takes no lock itself: callers hold unfinishedMutex for as long as they use the returned set.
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

QByteArray nameOf(const QString &path)
{
    return LocalFileName::encode(QFileInfo(path).fileName());
}

// Errors that mean the file system or kernel does not offer the operation, rather than that it
// went wrong. commit() then does without fsync, and publishExclusively() turns to a hard link.
bool isMissingFeature(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EPERM;
}

// Where `path` is looked at: through the run's folder when it holds it.
OutputRun::Location locationOf(const QString &path, const OutputTransaction *transaction)
{
    const OutputRun *run = transaction ? transaction->run() : nullptr;
    return run ? run->locate(path) : OutputRun::Location{AT_FDCWD, LocalFileName::encode(path)};
}

// Refuse looks at the disk, Replace looks at the file's role in the run, and NextFreeName is never
// refused here. Links are not followed, so a dangling symbolic link still counts as an existing
// file. An empty string means no objection.
QString refusalReason(const QString &path, ExistingOutput existing, const OutputTransaction *transaction)
{
    struct stat status = {};
    const OutputRun::Location file = locationOf(path, transaction);
    if (existing == ExistingOutput::Refuse
        && ::fstatat(file.folder, file.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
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

// Nothing on disk is touched until open(). The transaction may be null; then there is no run to
// consult and nothing is recorded.
OutputFile::OutputFile(QString path, ExistingOutput existing, OutputTransaction *transaction)
    : m_path(std::move(path))
    , m_existing(existing)
    , m_transaction(transaction)
{
}

// The temporary goes first, because unlinking it needs m_folder still open.
OutputFile::~OutputFile()
{
    removeTemporary();
    if (m_ownsFolder)
        ::close(m_folder);
}

bool OutputFile::openFolder()
{
    if (m_folder >= 0)
        return true;
    const OutputRun::Location run = locationOf(m_path, m_transaction);
    // A folder held by the run is borrowed, so m_ownsFolder stays false and the destructor leaves
    // it open.
    if (run.folder != AT_FDCWD) {
        m_folder = run.folder;
        return true;
    }
    const QByteArray folder = LocalFileName::encode(QFileInfo(m_path).path());
    // O_PATH is enough because the descriptor only serves as the base for the calls that create,
    // link, rename and look up names. They all act on this same folder, even if its path changes
    // meanwhile.
    m_folder = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    m_ownsFolder = true;
    return true;
}

bool OutputFile::finishWriting(bool written, const QString &failure, QString *errorText)
{
    // The error recorded by this object wins over the caller's text, being nearer the cause. A
    // temporary still present is removed by the destructor.
    if (!written) {
        *errorText = m_error.isEmpty() ? failure : m_error;
        return false;
    }
    // Output that succeeded without opening the file is opened here, so an empty result still
    // produces an empty file.
    if (!(isOpen() || open()) || !commit()) {
        *errorText = m_error;
        return false;
    }
    return true;
}

bool OutputFile::open()
{
    if (!openFolder())
        return false;
    // Nameless until complete: nothing to leave behind, whatever happens.
    // 0666: the kernel applies the umask, as for any new file.
    const int unnamed = UnnamedFile::create(m_folder, 0666);
    if (unnamed >= 0) {
        m_descriptor = unnamed;
        return true;
    }
    if (!UnnamedFile::isUnsupported(errno))
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    // Hidden, so a file manager showing the folder does not flash it.
    const QByteArray name = nameOf(m_path);
    for (int attempt = 0; attempt < MostTemporaryNameAttempts; ++attempt) {
        const QByteArray candidate = UnnamedFile::temporaryName(name);
        // Noted before the file is created, so there is no moment at which it exists without a
        // note.
        noteUnfinished(candidate);
        // O_EXCL makes a taken name fail with EEXIST, which moves on to the next candidate; other
        // errors end the attempt at once.
        const int descriptor =
            ::openat(m_folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_temporaryName = candidate;
            setUnfinished(temporaryPath(), true);
            return true;
        }
        if (errno != EEXIST)
            return failWithErrno(QStringLiteral("cannot write %1"), errno);
    }
    return failWithErrno(QStringLiteral("cannot write %1"), EEXIST);
}

// Keeps the folder as m_path gives it, so a relative path depends on the current directory.
// noteUnfinished() makes it absolute because another process will use it.
QByteArray OutputFile::temporaryPath() const
{
    return LocalFileName::encode(QFileInfo(m_path).path()) + '/' + m_temporaryName;
}

void OutputFile::noteUnfinished(const QByteArray &temporaryName) const
{
    // Should this process be killed before the name goes, the next start
    // that removes its private folder removes this file too.
    ProcessFolder::noteUnfinishedFile(
        LocalFileName::encode(LocalFileName::absolutePath(QFileInfo(m_path).path())) + '/' + temporaryName);
}

bool OutputFile::write(const char *data, qint64 size)
{
    // If an earlier step failed, its message is given again, so the caller still reads the first
    // cause.
    if (m_descriptor < 0)
        return fail(m_error.isEmpty() ? QStringLiteral("cannot write %1: the file is not open").arg(m_path) : m_error);
    if (size > 0 && !UnnamedFile::writeAll(m_descriptor, data, std::size_t(size)))
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    return true;
}

bool OutputFile::commit()
{
    if (m_descriptor < 0)
        return fail(m_error.isEmpty() ? QStringLiteral("cannot write %1: the file is not open").arg(m_path) : m_error);
    // A full disk or a failing device may show only now.
    if (::fsync(m_descriptor) != 0 && !isMissingFeature(errno) && errno != EROFS)
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    // The new file takes over the permission bits of the regular file it replaces, before it gets
    // the name: an old file of mode 0640 stays 0640 whatever the umask says.
    if (m_existing == ExistingOutput::Replace) {
        struct stat status = {};
        if (::fstatat(m_folder, nameOf(m_path).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode))
            ::fchmod(m_descriptor, status.st_mode & 07777);
    }
    if (isUnnamed()) {
        // Named through its descriptor, which stays open until then.
        if (!publish())
            return false;
        ::close(m_descriptor);
        m_descriptor = -1;
    } else {
        const int descriptor = m_descriptor;
        // Cleared before the close so that removeTemporary() cannot close the same descriptor
        // twice. The close comes before publish() because it can still report a write error; after
        // EINTR Linux has released the descriptor anyway.
        m_descriptor = -1;
        if (::close(descriptor) != 0 && errno != EINTR)
            return failWithErrno(QStringLiteral("cannot write %1"), errno);
        if (!publish())
            return false;
        setUnfinished(temporaryPath(), false);
        m_temporaryName.clear();
    }
    // Looked up after publishing, when m_path may have become a numbered name.
    struct stat status = {};
    if (m_transaction && ::fstatat(m_folder, nameOf(m_path).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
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
        // Number 1 is the plain name, so "logo.svg" is tried first, then "logo (2).svg". Each
        // candidate is claimed by publishing to it, not by checking first, which leaves no gap for
        // another program to take it. Only EEXIST leads to the next number.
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

// Gives the finished file its name only if that name is free. Only the last part of the path is
// used, so it must lie in m_folder.
bool OutputFile::publishExclusively(const QString &path, int *error)
{
    const QByteArray to = nameOf(path);
    // A link is made exclusively: a taken name gives EEXIST.
    if (isUnnamed()) {
        if (UnnamedFile::link(m_descriptor, m_folder, to.constData()))
            return true;
        *error = errno;
        return false;
    }
    const char *from = m_temporaryName.constData();
    if (::renameat2(m_folder, from, m_folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *error = errno;
    if (!isMissingFeature(*error))
        return false;
    // A hard link is created exclusively too, on every POSIX file system.
    if (::linkat(m_folder, from, m_folder, to.constData(), 0) != 0) {
        *error = errno;
        return false;
    }
    ::unlinkat(m_folder, from, 0);
    return true;
}

bool OutputFile::replace()
{
    // Asked again just before publishing, since the run's files may have changed since an earlier
    // isRefused().
    const QString refusal = refusalReason(m_path, m_existing, m_transaction);
    if (!refusal.isEmpty()) {
        m_nameRefused = true;
        return fail(refusal);
    }
    const QByteArray name = nameOf(m_path);
    if (isUnnamed()) {
        int error = 0;
        // If the name is free, a single link does it and no temporary name is needed.
        if (publishExclusively(m_path, &error))
            return true;
        if (error != EEXIST)
            return failWithErrno(QStringLiteral("cannot write %1"), error);
        // A link cannot replace: the file gets a short-lived temporary name
        // first and is renamed over the old one.
        for (int attempt = 0; attempt < MostTemporaryNameAttempts && m_temporaryName.isEmpty(); ++attempt) {
            const QByteArray candidate = UnnamedFile::temporaryName(name);
            noteUnfinished(candidate);
            if (UnnamedFile::link(m_descriptor, m_folder, candidate.constData()))
                m_temporaryName = candidate;
            else if (errno != EEXIST)
                return failWithErrno(QStringLiteral("cannot write %1"), errno);
        }
        if (m_temporaryName.isEmpty())
            return failWithErrno(QStringLiteral("cannot write %1"), EEXIST);
    }
    // The rename swaps the files in one step: others see the old file or the new one, never a
    // missing or partial one.
    if (::renameat(m_folder, m_temporaryName.constData(), m_folder, name.constData()) != 0)
        return failWithErrno(QStringLiteral("cannot write %1"), errno);
    m_temporaryName.clear();
    return true;
}

// Returns false so that callers can record the error, clean up and leave in one statement.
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

// Closing is all a nameless file needs to vanish; a named one is unlinked too. Both members are
// reset, so running again from the destructor after fail() does nothing.
void OutputFile::removeTemporary()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (m_temporaryName.isEmpty())
        return;
    ::unlinkat(m_folder, m_temporaryName.constData(), 0);
    setUnfinished(temporaryPath(), false);
    m_temporaryName.clear();
}

// On success writtenPath receives the name really used, which under NextFreeName can differ from
// path; on failure it is left untouched.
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

// Only the last suffix is kept apart: "out/logo.svg" with 2 gives "out/logo (2).svg", and
// "logo.tar.gz" gives "logo.tar (2).gz".
QString OutputFile::numberedName(const QString &path, int number)
{
    if (number <= 1)
        return path;
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString name = QStringLiteral("%1 (%2)").arg(file.completeBaseName()).arg(number)
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // QFileInfo reports "." for a bare name; this keeps "logo.svg" from turning into "./logo
    // (2).svg" while leaving an explicit "./" in place.
    return file.path() == QStringLiteral(".") && !path.startsWith(QStringLiteral("./"))
        ? name
        : QDir(file.path()).filePath(name);
}

// An early answer, before any work is spent on the file. publish() still decides, as the name may
// be taken in between.
bool OutputFile::isRefused(const QString &path, ExistingOutput existing, const OutputTransaction *transaction,
                           QString *reason)
{
    const QString refusal = refusalReason(path, existing, transaction);
    if (reason)
        *reason = refusal;
    return !refusal.isEmpty();
}

void OutputFile::removeUnfinishedFiles()
{
    // Held throughout, so a thread in setUnfinished() waits until the set has been emptied.
    // Nameless files are not in the set and vanish with the process.
    QMutexLocker locker(&unfinishedMutex);
    for (const QByteArray &name : std::as_const(unfinishedFiles()))
        ::unlink(name.constData());
    unfinishedFiles().clear();
}

} // namespace tessaly
