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
// appending, which the kernel does not interleave, under an exclusive lock
// (flock) that converters of ours sharing the file take. A line that
// cannot be written whole (a full disk) is taken back, so the file stays
// JSON lines; a cut line left by an earlier failure is dropped when the
// file is opened (text that is not a line of ours is kept and ended with a
// newline). A link at its name is not followed (the file is refused, as
// every output of ours refuses to write through one), and a named pipe, a
// folder or a device is refused without being waited on; a new file gets
// the permissions the umask allows.
//
// Names that are not UTF-8 (LocalFileName's escapes) are written with
// U+FFFD in "input" and "outputs", and their exact bytes in base64 beside
// them: "input_bytes", and "outputs_bytes" (every output, in order).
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
    bool endCutLine();
    bool fail(int cause);

    QString m_path;
    int m_descriptor = -1;
    mutable QMutex m_mutex;
    QString m_error;
};

} // namespace tessaly
