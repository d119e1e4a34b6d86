// Runs after every other test of the suite: the suite's temporary folder
// must hold no bitmap file. scripts/test gives the suite a temporary folder
// of its own and names it in TESSALY_SUITE_TMPDIR; elsewhere the shared
// temporary folder also holds other programs' files, so nothing can be said.

#include "tests/reliability/ReliabilityTestSupport.h"

#include <QtTest>

class NoLeftoversTest : public QObject
{
    Q_OBJECT
private slots:
    void suiteLeftNoBitmapFiles();
};

void NoLeftoversTest::suiteLeftNoBitmapFiles()
{
    const QString folder = qEnvironmentVariable("TESSALY_SUITE_TMPDIR");
    if (folder.isEmpty())
        QSKIP("no temporary folder of the suite's own (run the suite through scripts/test)");
    QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    const QStringList left = tessaly::reliability::bitmapFilesIn(folder);
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in %1: %2").arg(folder, left.join(u' '))));
    // Every program of the suite has ended, and each removed its private
    // folder; the one test that leaves one behind on purpose removes it.
    const QStringList processFolders =
        QDir(folder).entryList({QStringLiteral("tessaly-*")}, QDir::Dirs | QDir::Hidden | QDir::System);
    QVERIFY2(processFolders.isEmpty(),
             qPrintable(QStringLiteral("left in %1: %2").arg(folder, processFolders.join(u' '))));
}

QTEST_GUILESS_MAIN(NoLeftoversTest)
#include "NoLeftoversTest.moc"
