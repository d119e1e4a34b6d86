/*
 * Saves byte buffers through the process-wide bitmap store and compares four things: the URL
 * handed back, the files on disk, the store's own record of URLs, and the announcements it made.
 * The tests point the temporary directory at a fresh QTemporaryDir, so what lies there afterwards
 * comes from the code under test. The store is a single instance that keeps its record from test
 * to test, so checks on that record compare with an earlier snapshot or look for membership. Other
 * tests drive the per-conversion recorder, which reuses files, and the clean-up of folders left by
 * ended processes.
 */
#include "conversion/TMPManager.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/ProcessFolder.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/LogCapture.h"

#include "tests/support/TemporaryDirectoryOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tessaly::ProcessFolder;
using tessaly::TMPManager;
using tessaly::test::LogCapture;

namespace {

using tessaly::test::TemporaryDirectoryOverride;

// Records every announcement together with the thread it arrived on.
class SaveObserver
{
public:
    // The direct connection runs the lambda inside the emitting save, on the saving thread; a
    // queued one would record the store's thread instead and arrive only once an event loop ran.
    SaveObserver()
    {
        TMPManager *store = TMPManager::instance();
        m_connection = QObject::connect(
            store, &TMPManager::didSaveFile, store,
            [this](const QUrl &url) {
                urls.append(url);
                threads.append(QThread::currentThread());
            },
            Qt::DirectConnection);
    }
    // The store is the context object and outlives the observer, so nothing else would end the
    // connection; a later save would then append to lists that no longer exist.
    ~SaveObserver() { QObject::disconnect(m_connection); }

    // Both lists grow together, so an index means the same announcement in each. They have no
    // lock: a test that saves on another thread must wait for it before reading them.
    QList<QUrl> urls;
    QList<QThread *> threads;

private:
    QMetaObject::Connection m_connection;
};

// Returns a null string when the save failed. constData() is not null even for a null QByteArray,
// so this helper cannot exercise the call with a null buffer; the caller has to pass nullptr
// itself.
QString save(const QByteArray &bytes)
{
    return TMPManager::instance()->saveBitmap(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                              std::size_t(bytes.size()));
}

// The marker keeps a file that cannot be opened apart from an empty one; returning an empty array
// would let a missing file pass as a correctly saved bitmap of zero bytes.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// lstat does not follow a link, and the whole st_mode comes back, so one comparison checks both
// the file type and the permission bits. A failed call gives 0, which equals neither mode the
// tests expect.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// Upper-case hexadecimal digits grouped 8-4-4-4-12, then the extension. Both ends are anchored, so
// a name with a prefix or a second suffix does not match.
const QRegularExpression
    bitmapFileName(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.bmp$"));

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a test the rows of the
// slot with the same name plus "_data". Moving a declaration therefore changes what the shared
// store remembers when a test starts.
class TMPManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void savesBytesAndAnnouncesThem_data();
    void savesBytesAndAnnouncesThem();
    void identicalBytesGiveTwoFiles();
    void recorderWritesRepeatedBytesOnce_data();
    void recorderWritesRepeatedBytesOnce();
    void recorderReusesOnlyAnUnchangedFile();
    void announcesOnTheSavingThread();
    void failedWriteRecordsNothing_data();
    void failedWriteRecordsNothing();
    void fullDiskSaysWhyAndLeavesNothing();
    void copiesAndLogsEachFailure_data();
    void copiesAndLogsEachFailure();
    void abandonedFoldersGoLiveOnesStay_data();
    void abandonedFoldersGoLiveOnesStay();
    // Last: the store stays stopped for the rest of the process.
    void stoppingWhileAnotherThreadWritesLeavesNothing();
};

void TMPManagerTest::savesBytesAndAnnouncesThem_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QByteArray>("bytes");

    // QByteArray() is null while QByteArray("") is empty but not null. The first row thus takes
    // the nullptr branch of the test and the second passes a real pointer with length 0; both must
    // produce an empty file.
    QTest::newRow("no buffer at all") << QStringLiteral("plain") << QByteArray();
    QTest::newRow("zero length") << QStringLiteral("plain") << QByteArray("");
    // The length is given because the constructor otherwise stops at the first nul: these 6 bytes
    // would shrink to 3, and the 5 bytes of the next row, which begin with a nul, to none.
    QTest::newRow("bitmap header") << QStringLiteral("plain") << QByteArray("BM\x36\x00\x00\x00", 6);
    QTest::newRow("bytes with nul and high bits") << QStringLiteral("plain") << QByteArray("\x00\xff\x80\x00\x7f", 5);
    QTest::newRow("one mebibyte") << QStringLiteral("plain") << QByteArray(1 << 20, '\x5a');
    QTest::newRow("folder with a space") << QStringLiteral("temp files") << QByteArray("abc");
    // The percent sign must itself be escaped in the URL. Left as it is, "%20" would be decoded to
    // a space by toLocalFile() and the path would name another folder.
    QTest::newRow("folder with non-ASCII and percent") << QStringLiteral("tmp %20 \u00e9t\u00e9") << QByteArray("abc");
}

void TMPManagerTest::savesBytesAndAnnouncesThem()
{
    QFETCH(QString, folderName);
    QFETCH(QByteArray, bytes);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    // Declared after root, so it is destroyed before the folder it points to is deleted.
    TemporaryDirectoryOverride tempDir(folder);
    SaveObserver observer;

    // An empty value of the drawing comes without a buffer.
    const QString urlText = bytes.isNull() ? TMPManager::instance()->saveBitmap(nullptr, 0) : save(bytes);

    QVERIFY(!urlText.isNull());
    QVERIFY(urlText.startsWith(QStringLiteral("file:///")));
    QVERIFY2(!urlText.contains(QLatin1Char(' ')), qPrintable(urlText));
    // Going back through QUrl proves that the text decodes to the real path, also for the folders
    // with spaces, percent signs and accents.
    const QString path = QUrl(urlText).toLocalFile();
    // In this process's own folder in the temporary folder, which only the
    // user can enter, and only the user can read.
    const QFileInfo privateFolder(QFileInfo(path).absolutePath());
    QCOMPARE(privateFolder.absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The folder's name carries the PID together with the process's start time, since a PID alone
    // can later belong to another process.
    quint64 startTime = 0;
    QVERIFY(ProcessFolder::startTimeOf(getpid(), &startTime));
    QVERIFY2(privateFolder.fileName().startsWith(ProcessFolder::namePrefix(getpid(), startTime)),
             qPrintable(privateFolder.fileName()));
    QCOMPARE(modeOf(privateFolder.absoluteFilePath()), mode_t(S_IFDIR | 0700));
    QCOMPARE(modeOf(path), mode_t(S_IFREG | 0600));
    QVERIFY2(bitmapFileName.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
    QCOMPARE(contentsOf(path), bytes);
    // Comparing the complete listing, hidden entries included, also shows that the save left no
    // helper file beside the private folder; the next check does the same inside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{privateFolder.fileName()});
    QCOMPARE(QDir(privateFolder.absoluteFilePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});

    // Membership and not equality, because the rows run before this one left their URLs in the
    // store.
    QVERIFY(TMPManager::instance()->savedFileURLs().contains(urlText));
    QCOMPARE(observer.urls.size(), 1);
    QCOMPARE(observer.urls.first().toLocalFile(), path);
}

void TMPManagerTest::identicalBytesGiveTwoFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TemporaryDirectoryOverride tempDir(folder.path());
    SaveObserver observer;
    const QSet<QString> before = TMPManager::instance()->savedFileURLs();

    const QString first = save("same");
    const QString second = save("same");

    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(first != second);
    QCOMPARE(observer.urls.size(), 2);
    // Subtracting the snapshot leaves what this test added: exactly the two URLs. The store itself
    // does not merge equal contents; that is the recorder's work.
    QCOMPARE(TMPManager::instance()->savedFileURLs() - before, (QSet<QString>{first, second}));
    QCOMPARE(contentsOf(QUrl(first).toLocalFile()), QByteArray("same"));
    QCOMPARE(contentsOf(QUrl(second).toLocalFile()), QByteArray("same"));
}

// One conversion's recorder: bytes it saved before give the earlier file
// back, written and announced once; any other bytes (the same length
// included) get a file of their own.
void TMPManagerTest::recorderWritesRepeatedBytesOnce_data()
{
    QTest::addColumn<QList<QByteArray>>("saves");
    QTest::addColumn<QList<int>>("files"); // which distinct file each save got, by order of first appearance

    QTest::newRow("the same twice") << QList<QByteArray>{"BM-one", "BM-one"} << QList<int>{0, 0};
    QTest::newRow("same length, other bytes") << QList<QByteArray>{"BM-abcd", "BM-abce"} << QList<int>{0, 1};
    // Traced: "BM-x" opens file 0, "BM-yy" file 1, "BM-x" gives 0 again, "BM-zzz" opens file 2,
    // and the last two saves return to 1 and 0. Six saves, three files.
    QTest::newRow("repeats among others")
        << QList<QByteArray>{"BM-x", "BM-yy", "BM-x", "BM-zzz", "BM-yy", "BM-x"} << QList<int>{0, 1, 0, 2, 1, 0};
    QTest::newRow("a prefix is not a repeat")
        << QList<QByteArray>{"BM-long", "BM-lon", "BM-long"} << QList<int>{0, 1, 0};
}

// A new recorder per row, so a row cannot find bytes that an earlier row saved.
void TMPManagerTest::recorderWritesRepeatedBytesOnce()
{
    QFETCH(QList<QByteArray>, saves);
    QFETCH(QList<int>, files);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TemporaryDirectoryOverride tempDir(folder.path());
    SaveObserver observer;
    tessaly::BitmapRecorder recorder;

    QStringList urls;
    for (const QByteArray &bytes : saves)
        urls.append(
            recorder.saveBitmap(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size())));

    // URLs are unpredictable, so they are turned into numbers by first appearance: URLs A, B, A
    // become 0, 1, 0, which can be compared with the expected column.
    QStringList distinct;
    QList<int> got;
    for (const QString &url : urls) {
        QVERIFY(!url.isNull());
        if (!distinct.contains(url))
            distinct.append(url);
        got.append(int(distinct.indexOf(url)));
    }
    QCOMPARE(got, files);
    // The recorder's list, the announcements and the files on disk must all match the number of
    // distinct URLs, so a repeat may add to none of them.
    QCOMPARE(recorder.files().size(), distinct.size());
    QCOMPARE(observer.urls.size(), distinct.size());
    // The files lie in the process's private folder below the temporary one.
    const QDir privateFolder(QFileInfo(QUrl(urls.first()).toLocalFile()).absolutePath());
    QCOMPARE(privateFolder.entryList(QDir::Files).size(), distinct.size());
    for (int index = 0; index < saves.size(); ++index)
        QCOMPARE(contentsOf(QUrl(urls[index]).toLocalFile()), saves[index]);
    // The result is not the number of files removed: it is 0 here although files existed before
    // and the folder is empty afterwards.
    QCOMPARE(recorder.removeRecordedFiles(), 0);
    QCOMPARE(privateFolder.entryList(QDir::Files), QStringList());
}

// A repeat is confirmed against the file itself: once the file holds other
// bytes, or is gone, the bitmap is written again.
void TMPManagerTest::recorderReusesOnlyAnUnchangedFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TemporaryDirectoryOverride tempDir(folder.path());
    tessaly::BitmapRecorder recorder;
    const QByteArray bytes("BM-same");
    // All saves go through one recorder, because it is the recorder that remembers which bytes it
    // has already written.
    auto saveIn = [&recorder](const QByteArray &data) {
        return recorder.saveBitmap(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()));
    };

    const QString first = saveIn(bytes);
    QFile changed(QUrl(first).toLocalFile());
    // "BM-sane" has the same 7 bytes in length as "BM-same", so a check of the file's size alone
    // would wrongly hand the first file back.
    QVERIFY(changed.open(QIODevice::WriteOnly) && changed.write("BM-sane") == 7);
    // Closing flushes QFile's buffer; until then the file on disk might not yet hold the changed
    // bytes that the next save has to notice.
    changed.close();
    const QString second = saveIn(bytes);
    QVERIFY(second != first);
    QCOMPARE(contentsOf(QUrl(second).toLocalFile()), bytes);

    QVERIFY(QFile::remove(QUrl(second).toLocalFile()));
    const QString third = saveIn(bytes);
    QVERIFY(third != second && third != first);
    QCOMPARE(contentsOf(QUrl(third).toLocalFile()), bytes);
    // The changed file and the deleted one stay recorded beside the third. Removing them all still
    // gives 0, so a recorded file that is already gone does not count against the result.
    QCOMPARE(recorder.files().size(), 3);
    QCOMPARE(recorder.removeRecordedFiles(), 0);
}

void TMPManagerTest::announcesOnTheSavingThread()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TemporaryDirectoryOverride tempDir(folder.path());
    SaveObserver observer;

    QString urlText;
    // The wait below makes the worker's writes to urlText and to the observer's lists visible
    // here, so neither needs a lock.
    std::unique_ptr<QThread> worker(QThread::create([&urlText] { urlText = save("from a worker"); }));
    worker->start();
    QVERIFY(worker->wait());

    QVERIFY(!urlText.isNull());
    QCOMPARE(observer.threads.size(), 1);
    QCOMPARE(observer.threads.first(), worker.get());
    QVERIFY(observer.threads.first() != QThread::currentThread());
}

void TMPManagerTest::failedWriteRecordsNothing_data()
{
    QTest::addColumn<QString>("temporaryDirectory");

    // Two levels are missing, and the listing at the end of the test shows that the failed save
    // created neither of them.
    QTest::newRow("missing folder") << QStringLiteral("does-not-exist/deeper");
    QTest::newRow("a regular file, not a folder") << QStringLiteral("plain-file");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void TMPManagerTest::failedWriteRecordsNothing()
{
    QFETCH(QString, temporaryDirectory);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QFile plainFile(root.filePath(QStringLiteral("plain-file")));
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const QString readOnly = root.filePath(QStringLiteral("read-only"));
    QVERIFY(QDir().mkpath(readOnly));
    // The owner may still enter and list the folder, so it is creating an entry that fails and not
    // finding the folder.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Root may write regardless of the permission bits, so the save would succeed and the row
    // would prove nothing.
    if (temporaryDirectory == QStringLiteral("read-only") && QFileInfo(readOnly).isWritable())
        QSKIP("permissions do not bind this user (running as root)");
    TemporaryDirectoryOverride tempDir(root.filePath(temporaryDirectory));
    SaveObserver observer;
    const QSet<QString> before = TMPManager::instance()->savedFileURLs();

    const QString urlText = save("lost");

    QVERIFY(urlText.isNull());
    QCOMPARE(TMPManager::instance()->savedFileURLs(), before);
    QVERIFY(observer.urls.isEmpty());
    // The root holds just what the test put there: no missing folder was created and no partial
    // file left behind.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("plain-file"), QStringLiteral("read-only")}));
    QVERIFY(QDir(readOnly).isEmpty());
}

// A disk that takes part of a bitmap: the reason is the system's own
// (QSaveFile said "Unknown error" for a short write), and the part written
// goes with the nameless file.
void TMPManagerTest::fullDiskSaysWhyAndLeavesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TemporaryDirectoryOverride tempDir(folder.path());
    // Asked for before the limit applies, so the folder's path is known for the expected message
    // and for the listing.
    const QString privateFolder = ProcessFolder::path();
    QVERIFY(!privateFolder.isEmpty());
    const QSet<QString> before = TMPManager::instance()->savedFileURLs();

    QString urlText;
    {
        // The limit of 4096 bytes is far below the 1048576 bytes saved. The enclosing block ends
        // it right after the save, so that later writes, such as the test's own output, are not
        // bound by it.
        const tessaly::test::FileSizeLimit limit(4096);
        urlText = save(QByteArray(1 << 20, '\x5a'));
    }

    QVERIFY(urlText.isNull());
    // "File too large" is the system's text for EFBIG, the error of a write past the process's
    // file size limit.
    QCOMPARE(TMPManager::instance()->lastFailure(),
             QStringLiteral("Cannot write temporary files in %1: File too large").arg(privateFolder));
    QCOMPARE(TMPManager::instance()->savedFileURLs(), before);
    QCOMPARE(QDir(privateFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void TMPManagerTest::copiesAndLogsEachFailure_data()
{
    QTest::addColumn<bool>("destinationHoldsFirstName");
    QTest::addColumn<bool>("secondSourceDeleted");

    QTest::newRow("all copy") << false << false;
    QTest::newRow("destination already holds one name") << true << false;
    QTest::newRow("one source already deleted") << false << true;
    QTest::newRow("both faults") << true << true;
}

void TMPManagerTest::copiesAndLogsEachFailure()
{
    QFETCH(bool, destinationHoldsFirstName);
    QFETCH(bool, secondSourceDeleted);

    QTemporaryDir source;
    QTemporaryDir destination;
    QVERIFY(source.isValid());
    QVERIFY(destination.isValid());
    TemporaryDirectoryOverride tempDir(source.path());

    // The list is evaluated from left to right, so index 0 is "first", 1 is "second" and 2 is
    // "third"; the faults below rely on that.
    const QStringList saved = {QUrl(save("first")).toLocalFile(), QUrl(save("second")).toLocalFile(),
                               QUrl(save("third")).toLocalFile()};
    // A copy keeps its file name, so a file of this name in the destination collides with the
    // first bitmap.
    const QString occupied = QDir(destination.path()).filePath(QFileInfo(saved[0]).fileName());
    if (destinationHoldsFirstName) {
        QFile existing(occupied);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    if (secondSourceDeleted)
        QVERIFY(QFile::remove(saved[1]));

    // The store remembers the files of earlier saves too, some long deleted:
    // each of those must fail on its own and be logged on its own.
    int expectedFailures = 0;
    QStringList expectedCopies;
    // The outcome is predicted before copying. Afterwards the copies would be in the destination,
    // and the same check would count every success as a collision.
    for (const QString &urlText : TMPManager::instance()->savedFileURLs()) {
        const QString path = QUrl(urlText).toLocalFile();
        const bool fails = !QFileInfo::exists(path)
            || QFileInfo::exists(QDir(destination.path()).filePath(QFileInfo(path).fileName()));
        if (fails)
            ++expectedFailures;
        else
            expectedCopies.append(path);
    }
    // A lower bound only: files saved by earlier tests went with their temporary folders and add
    // failures of their own.
    QVERIFY(expectedFailures >= int(destinationHoldsFirstName) + int(secondSourceDeleted));

    QStringList errorLines;
    {
        LogCapture log;
        TMPManager::instance()->copyAllToDirectory(destination.path());
        errorLines = log.linesStartingWith(QStringLiteral("error: "));
        // Equal counts mean that nothing but errors was logged; a successful copy is silent.
        QCOMPARE(log.lines().size(), errorLines.size());
    }

    QCOMPARE(errorLines.size(), expectedFailures);
    for (const QString &path : expectedCopies)
        QCOMPARE(contentsOf(QDir(destination.path()).filePath(QFileInfo(path).fileName())), contentsOf(path));
    if (destinationHoldsFirstName) {
        // A file already in the destination keeps its contents; the collision is logged and not
        // overwritten.
        QCOMPARE(contentsOf(occupied), QByteArray("keep me"));
        QCOMPARE(errorLines.filter(QFileInfo(saved[0]).fileName()).size(), 1);
    }
    if (secondSourceDeleted) {
        QVERIFY(!QFileInfo::exists(QDir(destination.path()).filePath(QFileInfo(saved[1]).fileName())));
        QCOMPARE(errorLines.filter(QFileInfo(saved[1]).fileName()).size(), 1);
    }
    // Holds in all four rows: a failure on one file does not stop the copying of the others.
    QCOMPARE(contentsOf(QDir(destination.path()).filePath(QFileInfo(saved[2]).fileName())), QByteArray("third"));
}

// A process that ended without removing its folder (SIGKILL, a crash)
// leaves it to the next start; one whose process lives, whose PID now names
// another process, or that is not ours, is told apart.
void TMPManagerTest::abandonedFoldersGoLiveOnesStay_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("removed");

    QTest::newRow("process gone") << QStringLiteral("gone") << true;
    // The thumbnailer's folder is its $TMPDIR: it holds the private folder
    // of the same process, with the bitmaps in there.
    QTest::newRow("process gone, its folder holding folders") << QStringLiteral("nested") << true;
    // The PID is this process's own and alive, but the start time in the name is one too high, so
    // the folder has to count as abandoned.
    QTest::newRow("PID reused by a later process") << QStringLiteral("reused") << true;
    QTest::newRow("process ended, not reaped yet") << QStringLiteral("zombie") << true;
    QTest::newRow("this process") << QStringLiteral("this") << false;
    QTest::newRow("parent process, alive") << QStringLiteral("parent") << false;
    QTest::newRow("a link named like a folder of a process gone") << QStringLiteral("link") << false;
    QTest::newRow("another program's folder") << QStringLiteral("foreign") << false;
    QTest::newRow("process gone, but of another PID namespace") << QStringLiteral("namespace") << false;
}

void TMPManagerTest::abandonedFoldersGoLiveOnesStay()
{
    QFETCH(QString, situation);
    QFETCH(bool, removed);

    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    QVERIFY(temporary.isValid());
    QVERIFY(elsewhere.isValid());
    quint64 ownStart = 0;
    quint64 parentStart = 0;
    QVERIFY(ProcessFolder::startTimeOf(getpid(), &ownStart));
    QVERIFY(ProcessFolder::startTimeOf(getppid(), &parentStart));
    // A child that has ended and been reaped: its PID names nothing.
    const pid_t child = fork();
    // _exit skips the exit handlers and the flushing of stdio buffers that the child inherited;
    // exit would run the test program's clean-up a second time.
    if (child == 0)
        _exit(0);
    QVERIFY(child > 0);
    QCOMPARE(waitpid(child, nullptr, 0), child);

    // One that has ended but is not reaped: only its entry in /proc is left.
    pid_t zombie = 0;
    quint64 zombieStart = 0;
    if (situation == QStringLiteral("zombie")) {
        zombie = fork();
        if (zombie == 0)
            _exit(0);
        QVERIFY(zombie > 0);
        // The state letter follows the command name in parentheses, and that name may itself
        // contain ")", hence the last one. In "12 (a) b) Z 1" it is at index 8, and 8 + 2 is the
        // "Z". An unreadable file gives an empty text, which is simply not "Z".
        const auto hasEnded = [zombie] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(zombie));
            const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
        };
        // fork returns before the child has ended, so the state is polled until it shows.
        QTRY_VERIFY(hasEnded());
        QVERIFY(ProcessFolder::startTimeOf(zombie, &zombieStart));
    }

    // The ending after the prefix is arbitrary. The reaped child's start time can no longer be
    // read, so the test's own stands in: no process has that PID, whatever the time says. For the
    // namespace row a digit is appended to the current identifier, which makes it a different one.
    QString name;
    if (situation == QStringLiteral("zombie"))
        name = ProcessFolder::namePrefix(zombie, zombieStart) + QStringLiteral("Ab12Cd");
    else if (situation == QStringLiteral("gone") || situation == QStringLiteral("link")
             || situation == QStringLiteral("nested"))
        name = ProcessFolder::namePrefix(child, ownStart) + QStringLiteral("Ab12Cd");
    else if (situation == QStringLiteral("reused"))
        name = ProcessFolder::namePrefix(getpid(), ownStart + 1) + QStringLiteral("Ab12Cd");
    else if (situation == QStringLiteral("this"))
        name = ProcessFolder::namePrefix(getpid(), ownStart) + QStringLiteral("Ab12Cd");
    else if (situation == QStringLiteral("parent"))
        name = ProcessFolder::namePrefix(getppid(), parentStart) + QStringLiteral("Ab12Cd");
    else if (situation == QStringLiteral("namespace"))
        name = QStringLiteral("tessaly-%1-%2-%3-Ab12Cd").arg(child).arg(ownStart).arg(ProcessFolder::pidNamespace() + QLatin1Char('1'));
    else
        name = QStringLiteral("tessaly-cache");
    const QString folder = QDir(temporary.path()).filePath(name);
    // For the link the bitmap lies in the target folder, so a clean-up that followed the link
    // would be caught by the missing bitmap.
    QString bitmapFolder = situation == QStringLiteral("link") ? elsewhere.path() : folder;
    if (situation == QStringLiteral("nested"))
        bitmapFolder = QDir(folder).filePath(ProcessFolder::namePrefix(child, ownStart) + QStringLiteral("Ef34Gh"));
    if (situation == QStringLiteral("link"))
        QVERIFY(QFile::link(elsewhere.path(), folder));
    else
        QVERIFY(QDir().mkpath(bitmapFolder));
    QFile bitmap(QDir(bitmapFolder).filePath(QStringLiteral("A.bmp")));
    QVERIFY(bitmap.open(QIODevice::WriteOnly));
    bitmap.close();

    const QStringList gone = ProcessFolder::removeAbandoned(temporary.path());
    // Reaped only now, because the process had to be still unreaped while removeAbandoned() looked
    // at it.
    if (zombie > 0)
        QCOMPARE(waitpid(zombie, nullptr, 0), zombie);

    // The result lists bare folder names, not paths, and for the nested row just the outer folder.
    QCOMPARE(gone, removed ? QStringList{name} : QStringList());
    // exists() follows links, so isSymLink() is asked as well: a link counts as present even if
    // its target were gone.
    QCOMPARE(QFileInfo::exists(folder) || QFileInfo(folder).isSymLink(), !removed);
    QCOMPARE(QFileInfo::exists(bitmap.fileName()), !removed);
}

// A program interrupted in the middle of a conversion removes its bitmaps
// from the signal's thread while the converting thread goes on writing:
// whatever the interleaving, no file may appear after the clean-up.
void TMPManagerTest::stoppingWhileAnotherThreadWritesLeavesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const TemporaryDirectoryOverride temporary(folder.path());

    // Atomic because the writer increments it while this thread polls it. Relaxed order is enough,
    // since no other data is read on the strength of the count.
    QAtomicInt saved = 0;
    // The loop has no flag of its own: it ends when a save returns null, which the stop brings
    // about.
    QThread *writer = QThread::create([&saved] {
        const QByteArray bytes(256 * 1024, '\x42');
        while (!save(bytes).isNull())
            saved.fetchAndAddRelaxed(1);
    });
    writer->start();
    // Five finished saves show that the writer is well under way, so the stop falls among its
    // writes and not before the first.
    QTRY_VERIFY(saved.loadRelaxed() >= 5);
    TMPManager::instance()->removeSavedFilesAndStop();
    // The folder is listed only after the writer has ended; earlier, a file still to come could be
    // missed. The limit is 60 seconds, so a writer that never sees the stop fails the test and
    // does not hang it.
    QVERIFY(writer->wait(60000));
    delete writer;

    // The private folder goes with its files.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(folder.path()).entryList(everything), QStringList());
    // A save after the stop must fail and must not create the private folder again, which the
    // second listing confirms.
    QVERIFY(save("after the stop").isNull());
    QCOMPARE(QDir(folder.path()).entryList(everything), QStringList());
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TMPManagerTest)
#include "TMPManagerTest.moc"
