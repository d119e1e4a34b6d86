#pragma once

#include <QString>

namespace tessaly {

// Whether a path names something a drawing can be read from: a regular file
// (or a link to one) that this process may read. Everything else is refused
// before any reader opens it, with the real cause, so that a folder or a
// named pipe is not reported as a missing file or an unsupported format and
// a pipe never blocks the open. Every program and the viewer ask here, so
// they all say the same. Stateless; any thread.
class DrawingFileCheck
{
public:
    enum class Problem {
        None,
        Missing, // no such file, a dangling link, or a path through a file
        Folder,
        NotRegularFile, // a named pipe, socket or device
        Unreadable,     // no permission to read it
    };

    // Follows symbolic links. The path is decoded as LocalFileName decodes it.
    static Problem check(const QString &path);

    // The cause as it follows "because" in a sentence about the file, for
    // example "it is a folder, not a drawing". Empty for None.
    static QString because(Problem problem);
    // The cause as a sentence of its own, to follow the file's name:
    // "It is a folder, not a drawing". Empty for None.
    static QString description(Problem problem);
};

} // namespace tessaly
