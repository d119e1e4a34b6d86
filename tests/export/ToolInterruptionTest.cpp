// ^C (SIGINT) and SIGTERM to the command-line tools in the middle of a
// conversion: they stop at once with the usual status (128 + the signal),
// and the temporary folder and the output folder hold exactly what they held
// before plus the outputs that were complete.

#include "tests/shell/TestDrawings.h"
#include "tests/support/WorkerProcesses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace tessaly;

namespace {

enum class Tool {
    Convert,                   // a complete drawing, then one that stalls the reader
    ConvertTwoJobs,            // a complete drawing, then two that stall a worker each (they start first)
    ConvertTwoJobsOneFinished, // a complete drawing and one that stalls
    Thumbnailer,               // a drawing that stalls the reader in the process itself
};

constexpr int ExitTimeoutMilliseconds = 60000;
constexpr int ReadyTimeoutMilliseconds = 120000;

QStringList entriesOf(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

// Processor time a process has used, in clock ticks.
qint64 processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses: utime is the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

} // namespace

class ToolInterruptionTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stopsCleanly_data();
    void stopsCleanly();
    void killedOutrightLeavesNothingAfterTheNextRun_data();
    void killedOutrightLeavesNothingAfterTheNextRun();

private:
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    QString stallingDrawing(const QString &name = QStringLiteral("stalling"));

    std::unique_ptr<QTemporaryDir> m_root;
};

void ToolInterruptionTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const char *folder : {"in", "out", "tmp"})
        QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
}

void ToolInterruptionTest::cleanup()
{
    // Whatever happened, no worker of this test outlives it.
    for (qint64 pid : test::workersReadingFrom(m_root->path()))
        ::kill(pid_t(pid), SIGKILL);
    m_root.reset();
}

// A drawing followed by zeros that the reader walks for minutes; sparse, so
// they take no disk.
QString ToolInterruptionTest::stallingDrawing(const QString &name)
{
    const QString drawing = path(QStringLiteral("in/%1.cdr").arg(name));
    if (!test::writeDrawing(drawing, {QSizeF(100, 80)}, true))
        return QString();
    QFile file(drawing);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() + (qint64(8) << 30)))
        return QString();
    return drawing;
}

void ToolInterruptionTest::stopsCleanly_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("tessaly-convert, SIGINT") << Tool::Convert << SIGINT;
    QTest::newRow("tessaly-convert, SIGTERM") << Tool::Convert << SIGTERM;
    QTest::newRow("tessaly-convert --jobs 2, SIGINT") << Tool::ConvertTwoJobs << SIGINT;
    QTest::newRow("tessaly-convert --jobs 2, SIGTERM") << Tool::ConvertTwoJobs << SIGTERM;
    QTest::newRow("tessaly-convert --jobs 2, one finished, SIGINT") << Tool::ConvertTwoJobsOneFinished << SIGINT;
    QTest::newRow("tessaly-convert --jobs 2, one finished, SIGTERM") << Tool::ConvertTwoJobsOneFinished << SIGTERM;
    QTest::newRow("tessaly-thumbnailer, SIGINT") << Tool::Thumbnailer << SIGINT;
    QTest::newRow("tessaly-thumbnailer, SIGTERM") << Tool::Thumbnailer << SIGTERM;
}

void ToolInterruptionTest::stopsCleanly()
{
    QFETCH(Tool, tool);
    QFETCH(int, signalNumber);
    const QString good = path(QStringLiteral("in/good.cdr"));
    QVERIFY(test::writeDrawing(good, {QSizeF(100, 80)}, true));
    const QString stalling = stallingDrawing();
    QVERIFY(!stalling.isEmpty());
    const QString out = path(QStringLiteral("out"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QStringList expectedOutputs;
    if (tool == Tool::Convert) {
        // The first drawing is complete before the second one stalls the reader.
        program.start(QStringLiteral(TESSALY_CONVERT_PATH),
                      {QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("-o"), out, good, stalling});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!test::workersReadingFrom(stalling).isEmpty(), ReadyTimeoutMilliseconds);
        expectedOutputs = entriesOf(out);
        QCOMPARE(expectedOutputs.filter(QStringLiteral(".svg")), QStringList{QStringLiteral("good.svg")});
        QCOMPARE(expectedOutputs.filter(QStringLiteral("-image-1.png")).size(), 1);
    } else if (tool == Tool::ConvertTwoJobs) {
        // The larger stalling drawings start first, one on each job; the
        // complete one, given first, never starts and its line never comes.
        const QString second = stallingDrawing(QStringLiteral("stalling-too"));
        QVERIFY(!second.isEmpty());
        program.start(
            QStringLiteral(TESSALY_CONVERT_PATH),
            {QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-o"), out, good, stalling, second});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!test::workersReadingFrom(stalling).isEmpty()
                                     && !test::workersReadingFrom(second).isEmpty(),
                                 ReadyTimeoutMilliseconds);
        expectedOutputs = entriesOf(out);
        QCOMPARE(expectedOutputs, QStringList());
    } else if (tool == Tool::ConvertTwoJobsOneFinished) {
        // One job stalls on the larger drawing from the start; the other
        // converts the complete one meanwhile, and its files stay.
        program.start(QStringLiteral(TESSALY_CONVERT_PATH),
                      {QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-o"), out, good, stalling});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!test::workersReadingFrom(stalling).isEmpty()
                                     && entriesOf(out).contains(QStringLiteral("good.svg")),
                                 ReadyTimeoutMilliseconds);
        expectedOutputs = entriesOf(out);
        QCOMPARE(expectedOutputs.filter(QStringLiteral(".svg")), QStringList{QStringLiteral("good.svg")});
        QCOMPARE(expectedOutputs.filter(QStringLiteral("-image-1.png")).size(), 1);
    } else {
        program.start(
            QStringLiteral(TESSALY_THUMBNAILER_PATH),
            {QStringLiteral("-s"), QStringLiteral("128"), stalling, QDir(out).filePath(QStringLiteral("t.png"))});
        QVERIFY(program.waitForStarted());
        // Deep in the drawing: its bitmap is out, the reader walks the zeros.
        QTRY_VERIFY_WITH_TIMEOUT(processorTicks(program.processId()) > 50, ReadyTimeoutMilliseconds);
    }

    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    const bool exited = program.waitForFinished(ExitTimeoutMilliseconds);
    if (!exited)
        program.kill();
    QVERIFY2(exited, program.readAll().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signalNumber);
    QCOMPARE(entriesOf(out), expectedOutputs);
    QCOMPARE(entriesOf(path(QStringLiteral("tmp"))), QStringList());
    QCOMPARE(test::workersReadingFrom(m_root->path()), QList<qint64>());
}

// SIGKILL cannot be caught: what the converter had under way stays where
// it was, but only in its private temporary folder (outputs under way have
// no name), and the next program of ours to start removes that folder.
void ToolInterruptionTest::killedOutrightLeavesNothingAfterTheNextRun_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("--jobs 1") << 1;
    QTest::newRow("--jobs 2") << 2;
}

void ToolInterruptionTest::killedOutrightLeavesNothingAfterTheNextRun()
{
    QFETCH(int, jobs);
    const QString good = path(QStringLiteral("in/good.cdr"));
    QVERIFY(test::writeDrawing(good, {QSizeF(100, 80)}, true));
    const QString stalling = stallingDrawing();
    QVERIFY(!stalling.isEmpty());
    const QString out = path(QStringLiteral("out"));
    const QString tmp = path(QStringLiteral("tmp"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    const QStringList common{QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("-o"), out};

    QProcess killed;
    killed.setProcessEnvironment(environment);
    killed.setProcessChannelMode(QProcess::MergedChannels);
    killed.start(QStringLiteral(TESSALY_CONVERT_PATH), common + QStringList{good, stalling});
    QVERIFY(killed.waitForStarted());
    // The complete drawing is done, and the reader walks the stalling one's
    // zeros.
    QTRY_VERIFY_WITH_TIMEOUT(!test::workersReadingFrom(stalling).isEmpty()
                                 && entriesOf(out).contains(QStringLiteral("good.svg")),
                             ReadyTimeoutMilliseconds);
    const QStringList expectedOutputs = entriesOf(out);
    const qint64 killedPid = killed.processId();
    QCOMPARE(::kill(pid_t(killedPid), SIGKILL), 0);
    QVERIFY(killed.waitForFinished(ExitTimeoutMilliseconds));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    // Its workers die with it.
    QTRY_VERIFY_WITH_TIMEOUT(test::workersReadingFrom(m_root->path()).isEmpty(), ExitTimeoutMilliseconds);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // What it cannot remove: its private folder.
    const QStringList left = QDir(tmp).entryList(everything);
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().startsWith(QStringLiteral("tessaly-%1-").arg(killedPid)), qPrintable(left.first()));
    QCOMPARE(entriesOf(out), expectedOutputs);

    QProcess next;
    next.setProcessEnvironment(environment);
    next.setProcessChannelMode(QProcess::MergedChannels);
    next.start(QStringLiteral(TESSALY_CONVERT_PATH), common + QStringList{QStringLiteral("--skip-existing"), good});
    QVERIFY(next.waitForFinished(ExitTimeoutMilliseconds));
    QCOMPARE(next.exitCode(), 0);

    QCOMPARE(QDir(tmp).entryList(everything), QStringList());
    QCOMPARE(QDir(out).entryList(everything, QDir::Name), expectedOutputs);
}

QTEST_GUILESS_MAIN(ToolInterruptionTest)
#include "ToolInterruptionTest.moc"
