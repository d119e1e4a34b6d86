// The one output routine: what each policy does with whatever occupies the
// name (a file, a link, one of the run's own files), how failures read, and
// that nothing is left behind by a failure or a rollback.

#include "conversion/ProcessFolder.h"
#include "conversion/UnnamedFile.h"
#include "export/OutputFile.h"
#include "export/OutputRun.h"
#include "export/OutputTransaction.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

using namespace tessaly;

namespace {

// What stands at the wanted name before a write. RunInput and RunOutput are the same plain file on
// disk as File; only the role noted in the OutputRun sets them apart.
enum class Occupant { Nothing, File, LinkToFile, DanglingLink, RunInput, RunOutput };

// Gives empty bytes when the file cannot be opened, so an absent file looks like an empty one. The
// tests compare against non-empty contents, which makes a missing file fail the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes through plain QFile and not OutputFile, so neither a run nor a transaction knows of the
// file. An existing file is truncated, and a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "out" is the folder written into; "elsewhere" holds what links point at.
class Folders
{
public:
    Folders()
    {
        QDir().mkpath(out());
        QDir().mkpath(elsewhere());
    }
    bool isValid() const { return m_root.isValid(); }
    // Without a name the path ends in a slash ("…/out/"). Callers that need the folder's own name,
    // such as when a link is to take its place, must clean the path first.
    QString out(const QString &name = QString()) const { return m_root.filePath(QStringLiteral("out/") + name); }
    QString elsewhere(const QString &name = QString()) const
    {
        return m_root.filePath(QStringLiteral("elsewhere/") + name);
    }
    // System makes dangling links show up and Hidden shows names with a leading dot, so leftovers
    // of either kind are seen. Folders are not listed. Sorting by name lets two listings be
    // compared directly.
    QStringList outEntries() const
    {
        return QDir(out()).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    // Deletes the whole tree when it goes out of scope, also when a failed check returns early
    // from a test.
    QTemporaryDir m_root;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class OutputFileTest : public QObject
{
    Q_OBJECT
private slots:
    void publishesByPolicy_data();
    void publishesByPolicy();
    void failuresNameTheFileAndCause_data();
    void failuresNameTheFileAndCause();
    void rollbackRemovesOnlyWhatItWrote();
    void racingWritersNeverShareAName_data();
    void racingWritersNeverShareAName();
    void unfinishedFilesCanBeRemovedFromAnyThread_data();
    void unfinishedFilesCanBeRemovedFromAnyThread();
    void namesUpToTheLongestWork_data();
    void namesUpToTheLongestWork();
    void folderSwappedForALinkIsNotFollowed_data();
    void folderSwappedForALinkIsNotFollowed();
    void killedWritersTemporaryFileGoesAtTheNextStart();
};

namespace {

// Makes the file system look as if it could not make nameless files, for
// as long as it lives, when asked.
class NamelessFiles
{
public:
    // The switch belongs to UnnamedFile as a whole, not to an object, so it holds for files opened
    // afterwards. Create this before the OutputFile it is meant to affect.
    explicit NamelessFiles(bool available) { UnnamedFile::setAvailable(available); }
    // Sets the switch back to true and not to its earlier value, so two of these must not be
    // nested: the inner one would end the outer one's effect.
    ~NamelessFiles() { UnnamedFile::setAvailable(true); }
    NamelessFiles(const NamelessFiles &) = delete;
    NamelessFiles &operator=(const NamelessFiles &) = delete;
};

} // namespace

// Rows that write leave the error empty, and rows that refuse leave writtenName empty. The test
// reads only the column that fits the outcome.
void OutputFileTest::publishesByPolicy_data()
{
    QTest::addColumn<ExistingOutput>("existing");
    QTest::addColumn<Occupant>("occupant");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("writtenName");
    QTest::addColumn<QString>("error");

    const auto refuse = ExistingOutput::Refuse;
    const auto replace = ExistingOutput::Replace;
    const auto next = ExistingOutput::NextFreeName;
    QTest::newRow("free name, refuse") << refuse << Occupant::Nothing << true << "m.svg"
                                       << "";
    QTest::newRow("free name, replace") << replace << Occupant::Nothing << true << "m.svg"
                                        << "";
    QTest::newRow("free name, next free") << next << Occupant::Nothing << true << "m.svg"
                                          << "";
    QTest::newRow("file, refuse") << refuse << Occupant::File << false << ""
                                  << "m.svg already exists";
    QTest::newRow("file, replace") << replace << Occupant::File << true << "m.svg"
                                   << "";
    // The number goes before the suffix and starts at 2, so m.svg being taken gives "m (2).svg".
    QTest::newRow("file, next free") << next << Occupant::File << true << "m (2).svg"
                                     << "";
    QTest::newRow("link, refuse") << refuse << Occupant::LinkToFile << false << ""
                                  << "m.svg already exists";
    // Replacing a link means that m.svg itself becomes a regular file; what the link pointed at
    // keeps its bytes.
    QTest::newRow("link, replace") << replace << Occupant::LinkToFile << true << "m.svg"
                                   << "";
    QTest::newRow("link, next free") << next << Occupant::LinkToFile << true << "m (2).svg"
                                     << "";
    QTest::newRow("dangling link, refuse") << refuse << Occupant::DanglingLink << false << ""
                                           << "m.svg already exists";
    QTest::newRow("dangling link, replace") << replace << Occupant::DanglingLink << true << "m.svg"
                                            << "";
    // Replace would overwrite a plain file, so the refusal in this row and the next can come only
    // from the role the run has noted for the name.
    QTest::newRow("input of the run, replace") << replace << Occupant::RunInput << false << ""
                                               << "m.svg is one of the drawings being converted";
    QTest::newRow("earlier output of the run, replace") << replace << Occupant::RunOutput << false << ""
                                                        << "m.svg was written earlier in this run";
}

void OutputFileTest::publishesByPolicy()
{
    QFETCH(ExistingOutput, existing);
    QFETCH(Occupant, occupant);
    QFETCH(bool, written);
    QFETCH(QString, writtenName);
    QFETCH(QString, error);

    Folders folders;
    QVERIFY(folders.isValid());
    const QString name = folders.out(QStringLiteral("m.svg"));
    const QString target = folders.elsewhere(QStringLiteral("target.svg"));
    OutputRun run;
    switch (occupant) {
    case Occupant::Nothing:
        break;
    // All three need the same old file on disk; the run is told about it only in the two cases
    // that depend on its role.
    case Occupant::File:
    case Occupant::RunInput:
    case Occupant::RunOutput:
        QVERIFY(writeFile(name, "old"));
        if (occupant == Occupant::RunInput)
            run.addInput(name);
        if (occupant == Occupant::RunOutput)
            run.addOutput(name);
        break;
    case Occupant::LinkToFile:
        QVERIFY(writeFile(target, "precious"));
        QVERIFY(QFile::link(target, name));
        break;
    case Occupant::DanglingLink:
        // The target is not created here, which is what leaves the link dangling.
        QVERIFY(QFile::link(target, name));
        break;
    }
    // Taken after the occupant is in place, so it is empty for Nothing and holds m.svg otherwise.
    const QStringList before = folders.outEntries();

    // Declared after the folders and the run, so it is destroyed before them. It is not kept, so
    // the checks below must happen while it is still alive.
    OutputTransaction transaction(&run);
    QString failure;
    QString writtenPath;
    const bool ok = OutputFile::writeFile(name, "new", existing, &transaction, &failure, &writtenPath);

    QCOMPARE(ok, written);
    // Whatever happened, the target of a link is never written or created.
    if (occupant == Occupant::LinkToFile)
        QCOMPARE(readFile(target), QByteArray("precious"));
    if (occupant == Occupant::DanglingLink)
        QVERIFY(!QFileInfo::exists(target));
    if (!written) {
        QVERIFY2(failure.contains(error), qPrintable(failure));
        // The message must give the folder as well as the bare name.
        QVERIFY2(failure.contains(folders.out()), qPrintable(failure));
        QCOMPARE(folders.outEntries(), before);
        // Links are left out because reading through one gives the target's bytes, or nothing if
        // it dangles; the target was checked above.
        if (occupant != Occupant::LinkToFile && occupant != Occupant::DanglingLink)
            QCOMPARE(readFile(name), QByteArray("old"));
        return;
    }
    QCOMPARE(writtenPath, folders.out(writtenName));
    // Reading alone could not tell a replaced link from one that was written through, since both
    // would give "new".
    QVERIFY(!QFileInfo(writtenPath).isSymLink());
    QCOMPARE(readFile(writtenPath), QByteArray("new"));
    // With a file at m.svg and NextFreeName, this grows from {m.svg} to {m (2).svg, m.svg}, the
    // space sorting before the dot. With Replace the name is already listed and must not be added
    // twice.
    QStringList expected = before;
    if (!expected.contains(writtenName))
        expected.append(writtenName);
    expected.sort();
    QCOMPARE(folders.outEntries(), expected); // no private file left over
    if (existing == ExistingOutput::NextFreeName && occupant == Occupant::File)
        QCOMPARE(readFile(name), QByteArray("old"));
}

// The situation text selects the set-up in the test, so the strings must match there exactly. The
// cause is the errno whose text the message must contain.
void OutputFileTest::failuresNameTheFileAndCause_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("cause");

    QTest::newRow("full disk") << QStringLiteral("full disk") << EFBIG;
    QTest::newRow("missing folder") << QStringLiteral("missing folder") << ENOENT;
    QTest::newRow("name is a folder") << QStringLiteral("name is a folder") << EISDIR;
}

void OutputFileTest::failuresNameTheFileAndCause()
{
    QFETCH(QString, situation);
    QFETCH(int, cause);
    Folders folders;
    QVERIFY(folders.isValid());
    QString name = folders.out(QStringLiteral("big.pdf"));
    if (situation == QStringLiteral("missing folder"))
        name = folders.out(QStringLiteral("missing/big.pdf"));
    // A folder now holds the wanted name. The listing leaves folders out, so it is empty both
    // before and after.
    if (situation == QStringLiteral("name is a folder"))
        QVERIFY(QDir().mkpath(name));
    const QStringList before = folders.outEntries();

    QString failure;
    bool ok = false;
    {
        // Writes past 1000 bytes fail as on a full disk (with EFBIG).
        std::unique_ptr<test::FileSizeLimit> limit;
        // Held by pointer so that only this row is limited. The 4000 bytes written below run past
        // the 1000 allowed, and the enclosing block lifts the limit before the checks.
        if (situation == QStringLiteral("full disk"))
            limit = std::make_unique<test::FileSizeLimit>(1000);
        // No transaction is passed, so there is no rollback to tidy up: the routine itself must
        // leave nothing behind when it fails.
        ok = OutputFile::writeFile(name, QByteArray(4000, 'x'), ExistingOutput::Replace, nullptr, &failure);
    }

    QVERIFY(!ok);
    QVERIFY2(failure.contains(name), qPrintable(failure));
    // The expected text comes from strerror as well, so the check does not depend on the language
    // of the system's messages.
    QVERIFY2(failure.contains(QString::fromLocal8Bit(std::strerror(cause))), qPrintable(failure));
    QCOMPARE(folders.outEntries(), before);
}

void OutputFileTest::rollbackRemovesOnlyWhatItWrote()
{
    Folders folders;
    QVERIFY(folders.isValid());
    QVERIFY(writeFile(folders.out(QStringLiteral("kept.txt")), "the user's"));
    OutputRun run;
    {
        OutputTransaction transaction(&run);
        QVERIFY(OutputFile::writeFile(folders.out(QStringLiteral("a.bmp")), "a", ExistingOutput::Refuse, &transaction,
                                      nullptr));
        QVERIFY(OutputFile::writeFile(folders.out(QStringLiteral("b.svg")), "b", ExistingOutput::Refuse, &transaction,
                                      nullptr));
        // Someone else puts a file of their own at one of the names since.
        QVERIFY(QFile::remove(folders.out(QStringLiteral("a.bmp"))));
        // The path is the one the transaction wrote, but the file is another. A rollback that went
        // by name alone would delete it.
        QVERIFY(writeFile(folders.out(QStringLiteral("a.bmp")), "someone else's"));
        // Ends without keep(): rolled back.
    }
    // Only b.svg is gone: it was still the transaction's own file. kept.txt was there before and
    // a.bmp now belongs to someone else.
    QCOMPARE(folders.outEntries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("kept.txt")}));
    QCOMPARE(readFile(folders.out(QStringLiteral("a.bmp"))), QByteArray("someone else's"));

    // What a transaction keeps becomes the run's, and is never replaced by it.
    {
        OutputTransaction transaction(&run);
        QVERIFY(OutputFile::writeFile(folders.out(QStringLiteral("c.svg")), "c", ExistingOutput::Refuse, &transaction,
                                      nullptr));
        transaction.keep();
    }
    // The role is visible in the run only through keep(); the transaction itself has ended by now.
    QCOMPARE(run.roleOf(folders.out(QStringLiteral("c.svg"))), OutputRun::Role::Output);
    OutputTransaction later(&run);
    // Refused although the policy is Replace, because the run now holds c.svg as its output. A new
    // transaction on the same run does not change that.
    QVERIFY(
        !OutputFile::writeFile(folders.out(QStringLiteral("c.svg")), "d", ExistingOutput::Replace, &later, nullptr));
    QCOMPARE(readFile(folders.out(QStringLiteral("c.svg"))), QByteArray("c"));
}

void OutputFileTest::racingWritersNeverShareAName_data()
{
    QTest::addColumn<ExistingOutput>("existing");
    QTest::addColumn<int>("expectedWritten");
    QTest::newRow("refuse: one wins") << ExistingOutput::Refuse << 1;
    // Must equal the number of writers in the test, since each of them is to end up with a name of
    // its own.
    QTest::newRow("next free name: each its own") << ExistingOutput::NextFreeName << 8;
}

void OutputFileTest::racingWritersNeverShareAName()
{
    QFETCH(ExistingOutput, existing);
    QFETCH(int, expectedWritten);
    Folders folders;
    QVERIFY(folders.isValid());
    const QString name = folders.out(QStringLiteral("m.pdf"));
    constexpr int Writers = 8;

    // Every writer has its bytes ready before any publishes.
    std::vector<std::unique_ptr<OutputFile>> files;
    // All eight open the same name, and under Refuse this must succeed for each, because nothing
    // is published yet. Who gets the name is settled only in commit().
    for (int i = 0; i < Writers; ++i) {
        files.push_back(std::make_unique<OutputFile>(name, existing));
        QVERIFY(files.back()->open());
        QVERIFY(files.back()->write(QByteArray::number(i)));
    }
    QAtomicInt written;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < Writers; ++i) {
        // The thread captures this pointer by value. The vector keeps ownership and is not changed
        // while the threads run, so the pointer stays valid.
        OutputFile *file = files[size_t(i)].get();
        threads.emplace_back(QThread::create([file, &written] {
            if (file->commit())
                written.fetchAndAddRelaxed(1);
        }));
    }
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        QVERIFY(thread->wait());

    // Relaxed access is enough for the counter, as every thread has been waited for before it is
    // read.
    QCOMPARE(written.loadRelaxed(), expectedWritten);
    // Each published name holds exactly one writer's whole bytes.
    QSet<QByteArray> contents;
    for (const QString &entry : folders.outEntries())
        contents.insert(readFile(folders.out(entry)));
    // The writers' objects are still alive here, so under Refuse a single entry also shows that
    // the seven failed commits left no temporary files. The contents "0" to "7" all differ, so a
    // shared or mixed-up file would show in the set's size.
    QCOMPARE(folders.outEntries().size(), expectedWritten);
    QCOMPARE(contents.size(), expectedWritten);
}

void OutputFileTest::unfinishedFilesCanBeRemovedFromAnyThread_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::newRow("nameless file") << true;
    QTest::newRow("file system without nameless files") << false;
}

void OutputFileTest::unfinishedFilesCanBeRemovedFromAnyThread()
{
    QFETCH(bool, nameless);
    // Comes before the OutputFile so that the mode is set when open() runs, and is restored only
    // after that file is destroyed.
    const NamelessFiles mode(nameless);
    Folders folders;
    QVERIFY(folders.isValid());
    OutputFile file(folders.out(QStringLiteral("thumbnail.png")), ExistingOutput::Replace);
    QVERIFY(file.open());
    QVERIFY(file.write("half a picture"));
    // A nameless file shows nowhere: a kill now would leave nothing.
    QCOMPARE(folders.outEntries().size(), nameless ? 0 : 1);

    // The call names no file and runs on a thread that did not open it, so it has to find
    // unfinished files of other threads. The OutputFile is still alive meanwhile, and its
    // destructor later finds its file already gone.
    std::unique_ptr<QThread> other(QThread::create([] { OutputFile::removeUnfinishedFiles(); }));
    other->start();
    QVERIFY(other->wait());

    QCOMPARE(folders.outEntries(), QStringList());
}

// A name of up to 255 bytes is a name the file system takes; the file
// under way must not need a longer one.
void OutputFileTest::namesUpToTheLongestWork_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("replacing");

    for (const bool nameless : {true, false}) {
        // A temporary name such as ".b.svg.Xy12Zw" is 8 bytes longer than its "b.svg". A 247-byte
        // name would thus just reach 255, while 248 would need 256, so both sides of that edge are
        // tried along with the limit itself.
        for (const int length : {5, 247, 248, 254, 255}) {
            for (const bool replacing : {false, true}) {
                QTest::addRow("%s, %d bytes, %s", nameless ? "nameless" : "temporary name", length,
                              replacing ? "replacing" : "new")
                    << nameless << length << replacing;
            }
        }
    }
}

void OutputFileTest::namesUpToTheLongestWork()
{
    QFETCH(bool, nameless);
    QFETCH(int, length);
    QFETCH(bool, replacing);
    const NamelessFiles mode(nameless);
    Folders folders;
    QVERIFY(folders.isValid());
    // Two-byte letters too: the limit is in bytes.
    QString name = QStringLiteral("\u00e9").repeated(length / 8) + QStringLiteral(".svg");
    // Fills up to the exact byte count. For 255, 31 two-byte letters and ".svg" make 66 bytes, so
    // 189 times "n" goes in front; for 5 there are no such letters and the name is "n.svg".
    name.prepend(QString(length - QFile::encodeName(name).size(), QLatin1Char('n')));
    QCOMPARE(QFile::encodeName(name).size(), length);
    if (replacing)
        QVERIFY(writeFile(folders.out(name), "old"));

    QString error;
    const bool written = OutputFile::writeFile(folders.out(name), "new",
                                               replacing ? ExistingOutput::Replace : ExistingOutput::Refuse, nullptr,
                                               &error);

    QVERIFY2(written, qPrintable(error));
    QCOMPARE(readFile(folders.out(name)), QByteArray("new"));
    // One entry under the full name: the name was not shortened, and no temporary file stayed
    // beside it.
    QCOMPARE(folders.outEntries(), QStringList{name});
}

// The run's folder is opened once; replaced by a link to another folder in
// the middle of the run (between two files), it is not followed: the files
// go on into the folder that was opened, wherever it now is, and a rollback
// removes them there.
void OutputFileTest::folderSwappedForALinkIsNotFollowed_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::addColumn<bool>("rolledBack");
    QTest::newRow("nameless, kept") << true << false;
    QTest::newRow("nameless, rolled back") << true << true;
    QTest::newRow("temporary name, kept") << false << false;
    QTest::newRow("temporary name, rolled back") << false << true;
}

void OutputFileTest::folderSwappedForALinkIsNotFollowed()
{
    QFETCH(bool, nameless);
    QFETCH(bool, rolledBack);
    const NamelessFiles mode(nameless);
    Folders folders;
    QVERIFY(folders.isValid());
    // Only the path is made here, not the folder, so that the rename below has a free name to move
    // to. The link's target, in contrast, must exist and start empty.
    const QString moved = folders.elsewhere(QStringLiteral("moved"));
    const QString target = folders.elsewhere(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    OutputRun run;
    QString error;
    // Has to come before the swap: this is the moment at which the run fixes which folder it
    // writes into.
    QVERIFY2(run.openFolder(folders.out(), &error), qPrintable(error));
    OutputTransaction transaction(&run);
    QVERIFY(OutputFile::writeFile(folders.out(QStringLiteral("a.svg")), "a", ExistingOutput::Refuse, &transaction,
                                  &error));

    // The folder takes a.svg along. Both places lie under the same temporary root, so this is a
    // plain rename and the opened folder remains the same one.
    QVERIFY(QDir().rename(folders.out(), moved));
    // cleanPath drops the trailing slash, with which the link could not be created. From here on
    // the old path leads to the target folder.
    QVERIFY(QFile::link(target, QDir::cleanPath(folders.out())));

    QVERIFY2(OutputFile::writeFile(folders.out(QStringLiteral("b.svg")), "b", ExistingOutput::Refuse, &transaction,
                                   &error),
             qPrintable(error));
    // Expected to succeed, unlike replacing a kept output: a.svg was written by this same
    // transaction and has not been kept yet.
    QVERIFY2(OutputFile::writeFile(folders.out(QStringLiteral("a.svg")), "a2", ExistingOutput::Replace,
                                   &transaction, &error),
             qPrintable(error));
    if (rolledBack)
        transaction.rollback();
    else
        transaction.keep();

    // Includes folders, unlike outEntries(), so that nothing of any kind can go unnoticed in
    // either place.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(target).entryList(everything), QStringList());
    // After a rollback both the replaced a.svg and b.svg must be gone from the moved folder,
    // although its path is no longer the one they were written under.
    QCOMPARE(QDir(moved).entryList(everything, QDir::Name),
             rolledBack ? QStringList() : (QStringList{QStringLiteral("a.svg"), QStringLiteral("b.svg")}));
    if (!rolledBack)
        QCOMPARE(readFile(QDir(moved).filePath(QStringLiteral("a.svg"))), QByteArray("a2"));
}

// Where files cannot be nameless, a writer killed outright leaves its
// hidden temporary file; the next start that removes the killed process's
// private folder removes that file too, and nothing it did not note.
void OutputFileTest::killedWritersTemporaryFileGoesAtTheNextStart()
{
    Folders folders;
    QTemporaryDir temporary;
    QVERIFY(folders.isValid() && temporary.isValid());
    // Encoded before the fork. The child uses it as its TMPDIR, so that its private folder lands
    // where the parent can look for it.
    const QByteArray temporaryFolder = QFile::encodeName(temporary.path());
    const QString output = folders.out(QStringLiteral("a.svg"));
    // The child reports through this pipe once its file is half written, so the parent does not
    // kill it too early.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::setenv("TMPDIR", temporaryFolder.constData(), 1);
        // Changes only the child's copy of the switch, so the parent has nothing to restore.
        UnnamedFile::setAvailable(false);
        OutputFile file(output, ExistingOutput::Refuse);
        const char written = file.open() && file.write("half a drawing") ? 'y' : 'n';
        // After reporting, the child waits to be killed with its file still open and uncommitted.
        if (::write(ready[1], &written, 1) == 1)
            ::pause();
        // Ends without running destructors. A normal return would delete the temporary folders,
        // which the child shares with the parent on disk.
        _exit(1);
    }
    QVERIFY(writer > 0);
    char written = 0;
    // Blocks until the child has reported.
    QCOMPARE(::read(ready[0], &written, 1), ssize_t(1));
    ::close(ready[0]);
    ::close(ready[1]);
    QCOMPARE(written, 'y');
    // SIGKILL cannot be caught, so the writer gets no chance to clean up after itself.
    QCOMPARE(::kill(writer, SIGKILL), 0);
    // Reaps the writer, so that the process is entirely gone before its leftovers are examined.
    QCOMPARE(::waitpid(writer, nullptr, 0), writer);
    const QStringList left = folders.outEntries();
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().startsWith(QStringLiteral(".a.svg.")), qPrintable(left.first()));
    // Someone else's file of the same shape, which nothing noted.
    QVERIFY(writeFile(folders.out(QStringLiteral(".b.svg.Xy12Zw")), "not ours"));

    // One result for the one killed writer.
    QCOMPARE(ProcessFolder::removeAbandoned(temporary.path()).size(), 1);

    // The two hidden names have the same form, so removal must go by what the writer noted and not
    // by a pattern.
    QCOMPARE(folders.outEntries(), QStringList{QStringLiteral(".b.svg.Xy12Zw")});
    // The writer's private folder has to go as well, not just the file it noted.
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Runs with a core application only, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(OutputFileTest)
#include "OutputFileTest.moc"
