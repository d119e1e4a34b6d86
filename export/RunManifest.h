#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

namespace tessaly {

// A record of a run of conversions, one JSON object a line, one line per
// drawing, written the moment the drawing is done, so an interrupted run
// leaves an exact account of what it finished:
//
//   {"input":"a.cdr","outputs":["out/a.svg"],"pages":2,"status":"converted","error":"","milliseconds":412}
//
// status is "converted", "failed" or "skipped" (its outputs existed).
//
// The file is only ever appended to, so a resumed run adds to the record
// of the run before it, and several programs may share one file on one
// machine: each line is written with one write() to a file opened for
// appending, which the kernel does not interleave. A link at its name is
// not followed (the file is refused, as every output of ours refuses to
// write through one); a new file gets the permissions the umask allows.
// Any thread.
class RunManifest
{
public:
    struct Entry
    {
        QString input;
        QStringList outputs;
        int pages = 0;
        QString status;
        QString error;
        qint64 milliseconds = 0;
    };

    RunManifest() = default;
    ~RunManifest();
    RunManifest(const RunManifest &) = delete;
    RunManifest &operator=(const RunManifest &) = delete;

    // Opens (creating when missing) the file at `path`; false with
    // errorString() naming the file and the cause.
    bool open(const QString &path);
    bool isOpen() const { return m_descriptor >= 0; }

    // Appends the entry's line; false (errorString()) when it could not be
    // written whole.
    bool append(const Entry &entry);

    QString errorString() const;
    QString path() const { return m_path; }

    // The line of an entry, without its newline.
    static QByteArray line(const Entry &entry);

private:
    QString m_path;
    int m_descriptor = -1;
    mutable QMutex m_mutex;
    QString m_error;
};

} // namespace tessaly
