/*
 * Lists the files an export has written, each with its status at that time, and deletes them again
 * unless they are kept. The destructor rolls back whatever is still listed, so keep() and
 * takeOver() spare files by emptying a list. The run, when there is one, is used until then and
 * must outlive the transaction.
 */
#include "export/OutputTransaction.h"
#include "conversion/LocalFileName.h"

#include "export/OutputRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

OutputTransaction::OutputTransaction(OutputRun *run)
    : m_run(run)
{
}

OutputTransaction::~OutputTransaction()
{
    rollback();
}

// The status must be taken after the last change to the file: a later chmod or link moves its
// change time, and rollback() would then leave the file in place.
void OutputTransaction::recordWritten(const QString &path, const struct stat &status)
{
    m_written.append({path, status});
}

void OutputTransaction::keep()
{
    if (m_run) {
        for (const WrittenFile &file : std::as_const(m_written))
            m_run->addOutput(file.path);
    }
    m_written.clear();
}

// Emptying the other list keeps its destructor from deleting files that now belong here.
void OutputTransaction::takeOver(OutputTransaction &other)
{
    m_written.append(other.m_written);
    other.m_written.clear();
}

QStringList OutputTransaction::rollback()
{
    QStringList removed;
    // Newest first: the main file goes before the bitmaps it refers to.
    for (auto file = m_written.crbegin(); file != m_written.crend(); ++file) {
        // Through the run's folder handle when it has one, as it was written.
        const OutputRun::Location where =
            m_run ? m_run->locate(file->path) : OutputRun::Location{AT_FDCWD, LocalFileName::encode(file->path)};
        struct stat now = {};
        const struct stat &then = file->status;
        const bool unchanged = ::fstatat(where.folder, where.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
            && now.st_dev == then.st_dev
            && now.st_ino == then.st_ino && now.st_ctim.tv_sec == then.st_ctim.tv_sec
            && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec && now.st_size == then.st_size;
        if (unchanged && ::unlinkat(where.folder, where.name.constData(), 0) == 0)
            removed.append(file->path);
    }
    // Files that were changed or could not be removed are forgotten too, so a second rollback does
    // nothing.
    m_written.clear();
    return removed;
}

QStringList OutputTransaction::writtenPaths() const
{
    QStringList paths;
    for (const WrittenFile &file : m_written)
        paths.append(file.path);
    return paths;
}

} // namespace tessaly
