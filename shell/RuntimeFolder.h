#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace tessaly {

// Whether a folder may hold the viewer's hand-over socket: only a folder
// that only this user can enter, checked by the program itself, so that no
// other local user can listen there first and receive the names of the
// drawings. The folder is opened without following a link and then
// examined through that open descriptor (no second look-up by name that a
// swapped entry could answer): it must be a folder, owned by the user, of
// mode 0700 exactly.
//
// Qt's own choice is not used: with $XDG_RUNTIME_DIR unset, not the user's
// or too open, it warns and falls back to a folder in /tmp.
//
// Stateless; any thread.
class RuntimeFolder
{
public:
    enum class Problem {
        None,
        Unset,      // the variable is missing or empty
        Relative,   // not an absolute path: it would name another folder elsewhere
        Missing,    // nothing at that path (or a path below a file)
        Link,       // a symbolic link, whatever it points to
        NotAFolder, // a file, a socket, ...
        NotOwned,   // another user's folder
        TooOpen,    // group or others may enter, or a special bit is set
        Unreadable, // it could not be opened or examined otherwise
    };

    struct Check
    {
        Problem problem = Problem::None;
        QString path; // as given, decoded as a local file name
        bool isPrivate() const { return problem == Problem::None; }
    };

    // Examines the folder named by the bytes `path` for user `uid`.
    static Check check(const QByteArray &path, uid_t uid);
    // The same for $XDG_RUNTIME_DIR and this process's user.
    static Check ofThisSession();

    // Where the socket goes: a path that reaches the very folder examined,
    // "/proc/self/fd/N", N a descriptor of it opened without following a
    // link, checked again and kept open (one at a time, for the process's
    // life: the socket is made, reached and removed through it). So a
    // folder renamed away and replaced after the check is never used, even
    // where the folder's parent lets others do that. Without /proc, the
    // checked path itself; empty when the folder is not private.
    static QString socketFolder(const Check &check);

    // "XDG_RUNTIME_DIR is not set", "PATH is a symbolic link", ...: for the
    // line that says why the viewer runs on its own.
    static QString description(const Check &check);
};

} // namespace tessaly
