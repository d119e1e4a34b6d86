/*
 * Builds small install trees in a temporary folder and checks which worker path
 * ConversionWorker::programFor() returns for the tree's bin folder. Each data row says what lies
 * at the installed path and what lies beside the program; make() puts both on disk before the
 * lookup runs. The test starts no worker and compares only paths, so a file's permissions matter
 * here and its content does not.
 */
#include "worker/ConversionWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using tessaly::ConversionWorker;

namespace {

enum class Entry { Missing, Program, NotExecutable, Folder };

// Returns false only when a step on disk fails; Missing touches nothing and counts as success.
bool make(const QString &path, Entry entry)
{
    if (entry == Entry::Missing)
        return true;
    // A folder entry is created itself, a file entry only gets its parent: libexec/tessaly for the
    // installed worker.
    if (!QDir().mkpath(entry == Entry::Folder ? path : QFileInfo(path).absolutePath()))
        return false;
    if (entry == Entry::Folder)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        return false;
    file.close();
    // Set explicitly, so the result does not depend on the umask: NotExecutable ends as 0600,
    // Program as 0700.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (entry == Entry::Program)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

} // namespace

// Which worker a program in <root>/bin starts: the installed one under
// <root>/libexec/tessaly, or the build tree's beside the program.
class WorkerLookupTest : public QObject
{
    Q_OBJECT

private slots:
    void findsTheWorkerOfTheLayout_data();
    void findsTheWorkerOfTheLayout();
};

void WorkerLookupTest::findsTheWorkerOfTheLayout_data()
{
    QTest::addColumn<Entry>("installed");  // <root>/libexec/tessaly/tessaly-convert-worker
    QTest::addColumn<Entry>("beside");     // <root>/bin/tessaly-convert-worker
    QTest::addColumn<QString>("expected"); // relative to <root>

    const QString installed = QStringLiteral("libexec/tessaly/tessaly-convert-worker");
    const QString beside = QStringLiteral("bin/tessaly-convert-worker");
    QTest::newRow("installed package") << Entry::Program << Entry::Missing << installed;
    QTest::newRow("build tree") << Entry::Missing << Entry::Program << beside;
    QTest::newRow("both: the installed one wins") << Entry::Program << Entry::Program << installed;
    QTest::newRow("installed but not executable") << Entry::NotExecutable << Entry::Program << beside;
    // Folders normally carry execute bits too, so checking those bits alone would wrongly pick
    // this one.
    QTest::newRow("a folder of the worker's name") << Entry::Folder << Entry::Program << beside;
    // Then starting it fails with a message that names where it was looked for.
    QTest::newRow("none at all") << Entry::Missing << Entry::Missing << beside;
}

void WorkerLookupTest::findsTheWorkerOfTheLayout()
{
    QFETCH(Entry, installed);
    QFETCH(Entry, beside);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Needed for rows where nothing lies beside the program, since make() then creates no bin.
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("bin")));
    QVERIFY(make(root.filePath(QStringLiteral("libexec/tessaly/tessaly-convert-worker")), installed));
    QVERIFY(make(root.filePath(QStringLiteral("bin/tessaly-convert-worker")), beside));

    QCOMPARE(ConversionWorker::programFor(root.filePath(QStringLiteral("bin"))),
             QDir::cleanPath(root.filePath(expected)));
}

QTEST_GUILESS_MAIN(WorkerLookupTest)
#include "WorkerLookupTest.moc"
