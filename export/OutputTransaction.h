#pragma once

#include <QList>
#include <QString>

#include <sys/stat.h>

namespace tessaly {

class OutputRun;

// Everything one export writes (a PDF file; an SVG file and the copies of
// its bitmaps) is kept together or removed together: a failure in any part
// leaves the folder as it was, apart from files that were replaced on
// request, whose old contents are gone for good.
//
// OutputFile records each file it creates here. keep() makes the files the
// run's outputs (see OutputRun); anything not kept is removed when the
// transaction ends. A file is removed only while it is still the one we
// wrote (same device, inode, change time and size: an inode number is
// reused at once), never one that took its name since.
//
// One thread at a time.
class OutputTransaction
{
public:
    explicit OutputTransaction(OutputRun *run = nullptr);
    ~OutputTransaction();
    OutputTransaction(const OutputTransaction &) = delete;
    OutputTransaction &operator=(const OutputTransaction &) = delete;

    OutputRun *run() const { return m_run; }

    // A file written under `path` by this export, as lstat() saw it then.
    void recordWritten(const QString &path, const struct stat &status);

    void keep();
    // Takes over the files `other` wrote, as if written here: an attempt made
    // in a transaction of its own joins this one once it succeeded.
    void takeOver(OutputTransaction &other);
    // Removes every recorded file; returns the paths removed.
    QStringList rollback();

    QStringList writtenPaths() const;

private:
    struct WrittenFile
    {
        QString path;
        struct stat status;
    };

    OutputRun *m_run;
    QList<WrittenFile> m_written;
};

} // namespace tessaly
