#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

class OutputTransaction;

// What writing to a name that is taken does.
enum class ExistingOutput {
    Refuse,       // fail, saying the file exists
    Replace,      // the new file is renamed over the name: a link there is
                  // replaced, its target is never written
    NextFreeName, // "NAME (2).ext", "NAME (3).ext", ...: the first free name
};

// The one way a file of ours reaches its final name: written completely
// into a file without a name in the name's folder (O_TMPFILE), then given
// the name in one step, so readers see the whole file or nothing, and a
// crash or SIGKILL leaves nothing at all. Where the file system cannot make
// nameless files, the file is written under a hidden temporary name beside
// it (".NAME.ext.XXXXXX", or ".tessaly-XXXXXX" where that would pass 255
// bytes) and renamed; the temporary name is noted in the process's private
// folder first (ProcessFolder::noteUnfinishedFile), so a process killed
// meanwhile has it removed by the next start. The folder is opened once per file, or once per run
// (OutputRun::openFolder), and every step goes through that handle.
//
// Publishing never goes through a link at the name and never replaces a file
// unless asked: a free name is taken with an exclusive link of the nameless
// file, or an exclusive rename of the temporary one (the kernel's "no
// replace"; where the file system lacks it, a hard link, which is just as
// exclusive), so two processes that pick the same name cannot both have it.
// Replacing (only when asked) names the file by a hidden temporary name for
// the moment between its link and the rename over the old file. With Replace, a file that is an input or an earlier output of the
// transaction's run is refused instead. A new file gets the permissions the
// umask allows; a replaced regular file keeps its own.
//
// QSaveFile does most of this, but it writes through a link at the name to
// the link's target and can only replace: hence this class.
//
// Every failure is described by errorString(), naming the file and the
// system's reason ("No space left on device"). One thread at a time.
//
//   OutputFile file(path, ExistingOutput::Refuse, &transaction);
//   if (!file.open() || !file.write(bytes) || !file.commit())
//       report(file.errorString());
class OutputFile
{
public:
    OutputFile(QString path, ExistingOutput existing, OutputTransaction *transaction = nullptr);
    // Removes the private file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the private file in the name's folder (which must exist).
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Makes the written bytes durable and publishes them under the name (or
    // the next free one), recording the file in the transaction.
    bool commit();

    // For a writer that may fail before its first byte (a page that cannot
    // be read): writes that open the file first, so that such a failure
    // leaves no file behind. finishWriting() then commits what was written
    // or, when `written` is false, gives the reason in *errorText: the
    // file's own (with the system's words) if it has one, else `failure`.
    bool openAndWrite(const char *data, qint64 size) { return (isOpen() || open()) && write(data, size); }
    bool finishWriting(bool written, const QString &failure, QString *errorText);
    bool isOpen() const { return m_descriptor >= 0; }

    // The name asked for; after commit, the name the file got.
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // The failure was the name being taken (Refuse) or protected (Replace).
    bool nameRefused() const { return m_nameRefused; }

    // open, write and commit in one.
    static bool writeFile(const QString &path, const QByteArray &bytes, ExistingOutput existing,
                          OutputTransaction *transaction, QString *errorText, QString *writtenPath = nullptr);

    // "NAME (n).ext" beside `path` ("NAME.ext"); n = 1 is the path itself.
    static QString numberedName(const QString &path, int number);

    // Whether a commit of `path` with this policy would be refused now (the
    // name exists, or is protected by the run); *reason says why. For
    // failing before the expensive work; commit() decides for good.
    static bool isRefused(const QString &path, ExistingOutput existing, const OutputTransaction *transaction,
                          QString *reason);

    // Deletes every private file that is still being written, in any
    // thread. For a program that is being interrupted and exits next.
    static void removeUnfinishedFiles();

private:
    bool fail(const QString &text);
    bool failWithErrno(const QString &what, int error);
    bool publish();
    bool publishExclusively(const QString &name, int *error);
    bool replace();
    void removeTemporary();
    bool openFolder();
    bool isUnnamed() const { return m_descriptor >= 0 && m_temporaryName.isEmpty(); }
    QByteArray temporaryPath() const;
    void noteUnfinished(const QByteArray &temporaryName) const;

    QString m_path;
    ExistingOutput m_existing;
    OutputTransaction *m_transaction;
    // The folder of the name, opened once: the run's own (OutputRun) or ours.
    int m_folder = -1;
    bool m_ownsFolder = false;
    // Empty while the file has no name at all (O_TMPFILE).
    QByteArray m_temporaryName;
    int m_descriptor = -1;
    bool m_nameRefused = false;
    QString m_error;
};

} // namespace tessaly
