#include "conversion/TMPManager.h"

#include "conversion/BitmapRecorder.h"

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

using tessaly::TMPManager;
using tessaly::test::LogCapture;

namespace {

using tessaly::test::TemporaryDirectoryOverride;

// Records every announcement together with the thread it arrived on.
class SaveObserver
{
public:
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
    ~SaveObserver() { QObject::disconnect(m_connection); }

    QList<QUrl> urls;
    QList<QThread *> threads;

private:
    QMetaObject::Connection m_connection;
};

QString save(const QByteArray &bytes)
{
    return TMPManager::instance()->saveBitmap(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                              std::size_t(bytes.size()));
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

const QRegularExpression
    bitmapFileName(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.bmp$"));

} // namespace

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
    void copiesAndLogsEachFailure_data();
    void copiesAndLogsEachFailure();
    // Last: the store stays stopped for the rest of the process.
    void stoppingWhileAnotherThreadWritesLeavesNothing();
};

void TMPManagerTest::savesBytesAndAnnouncesThem_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no buffer at all") << QStringLiteral("plain") << QByteArray();
    QTest::newRow("zero length") << QStringLiteral("plain") << QByteArray("");
    QTest::newRow("bitmap header") << QStringLiteral("plain") << QByteArray("BM\x36\x00\x00\x00", 6);
    QTest::newRow("bytes with nul and high bits") << QStringLiteral("plain") << QByteArray("\x00\xff\x80\x00\x7f", 5);
    QTest::newRow("one mebibyte") << QStringLiteral("plain") << QByteArray(1 << 20, '\x5a');
    QTest::newRow("folder with a space") << QStringLiteral("temp files") << QByteArray("abc");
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
    TemporaryDirectoryOverride tempDir(folder);
    SaveObserver observer;

    // An empty value of the drawing comes without a buffer.
    const QString urlText = bytes.isNull() ? TMPManager::instance()->saveBitmap(nullptr, 0) : save(bytes);

    QVERIFY(!urlText.isNull());
    QVERIFY(urlText.startsWith(QStringLiteral("file:///")));
    QVERIFY2(!urlText.contains(QLatin1Char(' ')), qPrintable(urlText));
    const QString path = QUrl(urlText).toLocalFile();
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QVERIFY2(bitmapFileName.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
    QCOMPARE(contentsOf(path), bytes);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});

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
    QTest::newRow("repeats among others")
        << QList<QByteArray>{"BM-x", "BM-yy", "BM-x", "BM-zzz", "BM-yy", "BM-x"} << QList<int>{0, 1, 0, 2, 1, 0};
    QTest::newRow("a prefix is not a repeat")
        << QList<QByteArray>{"BM-long", "BM-lon", "BM-long"} << QList<int>{0, 1, 0};
}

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

    QStringList distinct;
    QList<int> got;
    for (const QString &url : urls) {
        QVERIFY(!url.isNull());
        if (!distinct.contains(url))
            distinct.append(url);
        got.append(int(distinct.indexOf(url)));
    }
    QCOMPARE(got, files);
    QCOMPARE(recorder.files().size(), distinct.size());
    QCOMPARE(observer.urls.size(), distinct.size());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), distinct.size());
    for (int index = 0; index < saves.size(); ++index)
        QCOMPARE(contentsOf(QUrl(urls[index]).toLocalFile()), saves[index]);
    QCOMPARE(recorder.removeRecordedFiles(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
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
    auto saveIn = [&recorder](const QByteArray &data) {
        return recorder.saveBitmap(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()));
    };

    const QString first = saveIn(bytes);
    QFile changed(QUrl(first).toLocalFile());
    QVERIFY(changed.open(QIODevice::WriteOnly) && changed.write("BM-sane") == 7);
    changed.close();
    const QString second = saveIn(bytes);
    QVERIFY(second != first);
    QCOMPARE(contentsOf(QUrl(second).toLocalFile()), bytes);

    QVERIFY(QFile::remove(QUrl(second).toLocalFile()));
    const QString third = saveIn(bytes);
    QVERIFY(third != second && third != first);
    QCOMPARE(contentsOf(QUrl(third).toLocalFile()), bytes);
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
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (temporaryDirectory == QStringLiteral("read-only") && QFileInfo(readOnly).isWritable())
        QSKIP("permissions do not bind this user (running as root)");
    TemporaryDirectoryOverride tempDir(root.filePath(temporaryDirectory));
    SaveObserver observer;
    const QSet<QString> before = TMPManager::instance()->savedFileURLs();

    const QString urlText = save("lost");

    QVERIFY(urlText.isNull());
    QCOMPARE(TMPManager::instance()->savedFileURLs(), before);
    QVERIFY(observer.urls.isEmpty());
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("plain-file"), QStringLiteral("read-only")}));
    QVERIFY(QDir(readOnly).isEmpty());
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

    const QStringList saved = {QUrl(save("first")).toLocalFile(), QUrl(save("second")).toLocalFile(),
                               QUrl(save("third")).toLocalFile()};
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
    for (const QString &urlText : TMPManager::instance()->savedFileURLs()) {
        const QString path = QUrl(urlText).toLocalFile();
        const bool fails = !QFileInfo::exists(path)
            || QFileInfo::exists(QDir(destination.path()).filePath(QFileInfo(path).fileName()));
        if (fails)
            ++expectedFailures;
        else
            expectedCopies.append(path);
    }
    QVERIFY(expectedFailures >= int(destinationHoldsFirstName) + int(secondSourceDeleted));

    QStringList errorLines;
    {
        LogCapture log;
        TMPManager::instance()->copyAllToDirectory(destination.path());
        errorLines = log.linesStartingWith(QStringLiteral("error: "));
        QCOMPARE(log.lines().size(), errorLines.size());
    }

    QCOMPARE(errorLines.size(), expectedFailures);
    for (const QString &path : expectedCopies)
        QCOMPARE(contentsOf(QDir(destination.path()).filePath(QFileInfo(path).fileName())), contentsOf(path));
    if (destinationHoldsFirstName) {
        QCOMPARE(contentsOf(occupied), QByteArray("keep me"));
        QCOMPARE(errorLines.filter(QFileInfo(saved[0]).fileName()).size(), 1);
    }
    if (secondSourceDeleted) {
        QVERIFY(!QFileInfo::exists(QDir(destination.path()).filePath(QFileInfo(saved[1]).fileName())));
        QCOMPARE(errorLines.filter(QFileInfo(saved[1]).fileName()).size(), 1);
    }
    QCOMPARE(contentsOf(QDir(destination.path()).filePath(QFileInfo(saved[2]).fileName())), QByteArray("third"));
}

// A program interrupted in the middle of a conversion removes its bitmaps
// from the signal's thread while the converting thread goes on writing:
// whatever the interleaving, no file may appear after the clean-up.
void TMPManagerTest::stoppingWhileAnotherThreadWritesLeavesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const TemporaryDirectoryOverride temporary(folder.path());

    QAtomicInt saved = 0;
    QThread *writer = QThread::create([&saved] {
        const QByteArray bytes(256 * 1024, '\x42');
        while (!save(bytes).isNull())
            saved.fetchAndAddRelaxed(1);
    });
    writer->start();
    QTRY_VERIFY(saved.loadRelaxed() >= 5);
    TMPManager::instance()->removeSavedFilesAndStop();
    QVERIFY(writer->wait(60000));
    delete writer;

    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(save("after the stop").isNull());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TMPManagerTest)
#include "TMPManagerTest.moc"
