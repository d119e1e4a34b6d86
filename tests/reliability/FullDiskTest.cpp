// A disk that is really full, not a file-size limit standing in for one:
// tessaly-convert runs in a mount namespace of its own over a small tmpfs
// filled to the last byte, so every write there fails with ENOSPC, and says
// so as the system does ("No space left on device"), naming what could not
// be written: the output folder, the temporary folder and the manifest.
// Where no namespace and tmpfs can be had (no user namespaces, no unshare),
// that test skips; nothing outside the tmpfs is filled, and the tmpfs goes
// with the namespace when the program ends. The same three writers are also
// given ENOSPC by the writing routine they share (UnnamedFile's test
// switch), which runs everywhere.

#include "conversion/TMPManager.h"
#include "conversion/UnnamedFile.h"
#include "export/OutputFile.h"
#include "export/RunManifest.h"
#include "tests/reliability/ReliabilityTestSupport.h"
#include "tests/shell/TestDrawings.h"
#include "tests/support/TemporaryDirectoryOverride.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaly;
using namespace tessaly::reliability;

namespace {

struct Run
{
    int exitCode = -1;
    QString err;
};

// The shell script run in the namespace: $1 the folder to cover with the
// full tmpfs, then the converter and its arguments.
const char *const fullDiskScript =
    "disk=$1; shift; "
    "mount -t tmpfs -o size=64k tessaly-full \"$disk\" 2>/dev/null || exit 77; "
    "mkdir \"$disk/out\" \"$disk/tmp\" || exit 78; "
    // Fills it: cat ends at the first ENOSPC.
    "cat /dev/zero > \"$disk/filler\" 2>/dev/null; "
    "exec \"$@\"";

} // namespace

class FullDiskTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullDiskIsSaidAsSuch_data();
    void fullDiskIsSaidAsSuch();
    void writerGivenEnospcSaysSo_data();
    void writerGivenEnospcSaysSo();

private:
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    // Runs tessaly-convert with `temporaryFolder` as its TMPDIR, the
    // folder "disk" covered by the full tmpfs; exit code 77 when that
    // cannot be had.
    Run convertOnFullDisk(const QString &temporaryFolder, const QStringList &arguments) const;

    std::unique_ptr<QTemporaryDir> m_root;
};

void FullDiskTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const char *folder : {"in", "out", "tmp", "disk"})
        QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
}

void FullDiskTest::cleanup()
{
    QCOMPARE(bitmapFilesIn(path(QStringLiteral("tmp"))), QStringList());
    // The tmpfs went with the namespace: the folder it covered is as empty
    // as before.
    QCOMPARE(QDir(path(QStringLiteral("disk"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    m_root.reset();
}

Run FullDiskTest::convertOnFullDisk(const QString &temporaryFolder, const QStringList &arguments) const
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    Run run;
    if (unshare.isEmpty()) {
        run.exitCode = 77;
        return run;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    process.setProcessEnvironment(environment);
    // A user namespace of its own (-r) lets anyone mount there; root needs
    // none but may use one as well.
    process.start(unshare, QStringList{QStringLiteral("-rm"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                       QString::fromLatin1(fullDiskScript), QStringLiteral("sh"),
                                       path(QStringLiteral("disk")), QStringLiteral(TESSALY_CONVERT_PATH)}
                      + arguments);
    if (!process.waitForFinished(-1))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    // unshare's own refusal (no user namespaces here) is no verdict either.
    if (run.exitCode != 0 && run.err.startsWith(QStringLiteral("unshare:")))
        run.exitCode = 77;
    return run;
}

void FullDiskTest::fullDiskIsSaidAsSuch_data()
{
    QTest::addColumn<bool>("withBitmap");
    QTest::addColumn<QString>("temporaryFolder"); // relative to the test's folder
    QTest::addColumn<QStringList>("arguments");   // "%in" for the drawing
    QTest::addColumn<QString>("says");            // "%root" for the test's folder

    QTest::newRow("output folder") << false << "tmp"
                                   << QStringList{"--to", "svg", "-o", "%root/disk/out", "%in"}
                                   << "No space left on device";
    // For PDF the bitmaps are files the painter reads (for SVG they come in
    // memory and never touch the temporary folder).
    QTest::newRow("temporary folder") << true << "disk/tmp"
                                      << QStringList{"--to", "pdf", "-o", "%root/out", "%in"}
                                      << "No space left on device";
    QTest::newRow("manifest") << false << "tmp"
                              << QStringList{"--to", "svg", "-o", "%root/out", "--manifest",
                                             "%root/disk/run.jsonl", "%in"}
                              << "cannot write the manifest %root/disk/run.jsonl: No space left on device";
}

void FullDiskTest::fullDiskIsSaidAsSuch()
{
    QFETCH(bool, withBitmap);
    QFETCH(QString, temporaryFolder);
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const QString input = path(QStringLiteral("in/drawing.cdr"));
    QVERIFY(tessaly::test::writeDrawing(input, {QSizeF(210, 297)}, withBitmap));
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%root"), m_root->path()).replace(QStringLiteral("%in"), input);
    says.replace(QStringLiteral("%root"), m_root->path());

    const Run run = convertOnFullDisk(path(temporaryFolder), arguments);

    if (run.exitCode == 77)
        QSKIP("no mount namespace with a tmpfs here (unshare -rm)");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("drawing.cdr")) || run.err.contains(QStringLiteral("manifest")),
             qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("Unknown error")), qPrintable(run.err));
    // A drawing that failed leaves no part of its outputs (the manifest's
    // row converts its drawing; only the manifest cannot be written).
    if (!arguments.contains(QStringLiteral("--manifest")))
        QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void FullDiskTest::writerGivenEnospcSaysSo_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("output file") << "output";
    QTest::newRow("bitmap in the temporary folder") << "bitmap";
    QTest::newRow("manifest line") << "manifest";
}

// Every write we make fails as on a full disk: each writer says the
// system's words, names what it could not write, and leaves nothing.
void FullDiskTest::writerGivenEnospcSaysSo()
{
    QFETCH(QString, writer);
    const test::TemporaryDirectoryOverride temporary(path(QStringLiteral("tmp")));
    const QString manifestPath = path(QStringLiteral("out/run.jsonl"));
    RunManifest manifest;
    if (writer == QStringLiteral("manifest"))
        QVERIFY2(manifest.open(manifestPath), qPrintable(manifest.errorString()));
    const QString output = path(QStringLiteral("out/drawing.svg"));

    tessaly::UnnamedFile::setWriteFailure(ENOSPC);
    // Also when a check below ends the row early.
    auto writeAgain = qScopeGuard([] { tessaly::UnnamedFile::setWriteFailure(0); });
    QString error;
    if (writer == QStringLiteral("output")) {
        QVERIFY(!tessaly::OutputFile::writeFile(output, QByteArray(4096, 'x'), tessaly::ExistingOutput::Refuse,
                                                 nullptr, &error));
    } else if (writer == QStringLiteral("bitmap")) {
        const unsigned char bytes[] = {'B', 'M', 0, 1, 2, 3};
        QVERIFY(tessaly::TMPManager::instance()->saveBitmap(bytes, sizeof bytes).isNull());
        error = tessaly::TMPManager::instance()->lastFailure();
    } else {
        RunManifest::Entry entry;
        entry.input = QStringLiteral("in/drawing.cdr");
        entry.status = QStringLiteral("converted");
        QVERIFY(!manifest.append(entry));
        error = manifest.errorString();
    }
    writeAgain.dismiss();
    tessaly::UnnamedFile::setWriteFailure(0);

    QVERIFY2(error.endsWith(QStringLiteral(": No space left on device")), qPrintable(error));
    if (writer == QStringLiteral("output"))
        QVERIFY2(error.contains(output), qPrintable(error));
    else if (writer == QStringLiteral("bitmap"))
        QVERIFY2(error.contains(path(QStringLiteral("tmp"))), qPrintable(error));
    else
        QCOMPARE(error, QStringLiteral("cannot write the manifest %1: No space left on device").arg(manifestPath));
    const QStringList kept = writer == QStringLiteral("manifest") ? QStringList{QStringLiteral("run.jsonl")} : QStringList();
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), kept);
    if (writer == QStringLiteral("manifest"))
        QCOMPARE(QFileInfo(manifestPath).size(), qint64(0));
}

QTEST_GUILESS_MAIN(FullDiskTest)

#include "FullDiskTest.moc"
