#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>

#include <sys/types.h>

#include <utility>

namespace tessaly {

// The files one run of conversions (a command line, a batch) must never
// write over: the drawings it reads and the files it has already written.
// Without it, "--force" would let a drawing named like its own output
// replace itself, and two drawings of one base name replace each other's
// result while both report success.
//
// Files are told apart by device and inode, so another spelling of a path
// (a relative one, a link to it) is still the same file.
//
// A run that writes into one folder opens it once (openFolder()); every file
// of the run in that folder is then created, named, looked at and removed
// through that handle (locate()), so a folder replaced by a link in the
// middle of the run is never followed: the files go on into the folder that
// was opened. Any thread.
class OutputRun
{
public:
    OutputRun() = default;
    ~OutputRun();
    OutputRun(const OutputRun &) = delete;
    OutputRun &operator=(const OutputRun &) = delete;

    // Creates the folder when missing and opens it for the rest of the run;
    // false (nothing changed) when it cannot, *error saying why.
    bool openFolder(const QString &path, QString *error = nullptr);

    // How a file is reached: the folder's handle and the name in it for a
    // file in the opened folder, else AT_FDCWD and the whole path.
    struct Location
    {
        int folder;
        QByteArray name;
    };
    Location locate(const QString &path) const;
    // Whether `path` lies in the opened folder.
    bool holds(const QString &path) const;

    // A drawing of the run; a path that does not exist is ignored.
    void addInput(const QString &path);
    // A file the run wrote and keeps.
    void addOutput(const QString &path);

    // What the file at `path` (not a link's target) is to the run: nothing,
    // an input or an earlier output.
    enum class Role { None, Input, Output };
    Role roleOf(const QString &path) const;

private:
    using FileId = std::pair<dev_t, ino_t>;
    void add(const QString &path, Role role, bool followLink);

    QString m_folderPath; // absolute and clean; empty without a folder
    int m_folder = -1;
    mutable QMutex m_mutex;
    QSet<FileId> m_inputs;
    QSet<FileId> m_outputs;
};

} // namespace tessaly
