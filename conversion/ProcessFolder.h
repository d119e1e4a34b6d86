#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace tessaly {

// The private folder of this process's temporary files (the bitmaps of the
// drawings it reads): "tessaly-PID-START-NS-XXXXXX" in the temporary
// folder, mode 0700, made on first use and removed with all it holds when
// the process exits. START is the process's start time as the kernel counts
// it (/proc/PID/stat), so a folder names its process for good: a PID used
// again by another process does not make an abandoned folder look alive.
// NS is the PID namespace: a folder of a process in another one (a
// container sharing the folder) is never taken for abandoned.
//
// A process killed outright (SIGKILL, a crash) cannot remove its folder;
// the next program of ours that starts removes every such folder of this
// user whose process is gone (removeAbandoned()).
//
// A worker program writes into the folder of the program that started it
// (childEnvironment() names it), so bitmaps outlive the worker and go with
// their reader. A forked copy shares it as it shares the memory.
//
// Any thread.
class ProcessFolder
{
public:
    // Names the folder a child program of ours is to write into.
    static const char *const EnvironmentVariable; // "TESSALY_PROCESS_FOLDER"

    // The folder for the current temporary folder (QDir::tempPath()),
    // created now if needed; empty with *error (naming the folder and the
    // system's reason) when it cannot be made.
    static QString path(QString *error = nullptr);

    // The system environment plus EnvironmentVariable naming this process's
    // folder, for a worker program; the folder is made now.
    static QProcessEnvironment childEnvironment();

    // Removes, in `temporaryFolder`, every folder of ours that belongs to
    // this user and whose process is gone, with everything in it; a folder
    // of a live process, of another user or that is a link stays. The files
    // such a process noted (noteUnfinishedFile) go too. Returns the names
    // of the folders removed.
    static QStringList removeAbandoned(const QString &temporaryFolder);
    // The same in QDir::tempPath(); for a program's start.
    static QStringList removeAbandoned();

    // Notes, in this process's folder, a file about to be made under a
    // temporary name somewhere else (an output on a file system without
    // nameless files), so that, should this process be killed, whoever
    // removes its folder also removes that file if it is still there under
    // that name, ours and hidden. `path` is absolute. False when it could
    // not be noted.
    static bool noteUnfinishedFile(const QByteArray &path);
    // The name of that list in the folder.
    static const char *const UnfinishedFilesList; // "unfinished-files"

    // Removes the folders this process made (not one handed down by its
    // parent), with all they hold. Runs at exit by itself; for a program
    // about to end without running exit handlers.
    static void removeOwn();

    // "tessaly-PID-START-NS-": what the folder of a process of this PID
    // namespace is named with.
    static QString namePrefix(pid_t pid, quint64 startTime);
    // This process's PID namespace, as a number.
    static QString pidNamespace();
    // The start time of a running process, false when there is none.
    static bool startTimeOf(pid_t pid, quint64 *startTime);
    // PID and start time of a folder name of ours in this PID namespace;
    // false for another name.
    static bool parseName(const QString &name, pid_t *pid, quint64 *startTime);
};

} // namespace tessaly
