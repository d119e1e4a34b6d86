#pragma once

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
// (a relative one, a link to it) is still the same file. Any thread.
class OutputRun
{
public:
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

    mutable QMutex m_mutex;
    QSet<FileId> m_inputs;
    QSet<FileId> m_outputs;
};

} // namespace tessaly
