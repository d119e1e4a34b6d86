// Quitting while drawings are open or still being read, the way a desktop
// session does it (SIGTERM at logout, ^C in a terminal): the viewer and the
// command-line converter stop promptly, kill the conversion worker and leave
// no temporary bitmap behind.
#include "TestDrawings.h"
#include "tests/support/WorkerProcesses.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tessaly;

class InterruptionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewerQuitsCleanly_data();
    void viewerQuitsCleanly();
    void headlessConversionStopsAtOnce();
    void killedViewersBitmapsGoAtTheNextStart();

private:
    QString drawing(const QString &name);
    QString stallingDrawing();
    void start(QProcess &program, const QStringList &arguments);
    void terminateAndCheck(QProcess &program, int expectedExitCode);

    std::unique_ptr<QTemporaryDir> m_inputs;
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_errors;
};

namespace {

// Enough for the worst loaded machine; a conversion that is not cancelled
// would keep the program alive for the worker's full two minutes.
constexpr int ExitTimeoutMilliseconds = 60000;
constexpr int ReadyTimeoutMilliseconds = 120000;

QStringList bitmapsIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.bmp")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

void InterruptionTest::init()
{
    m_inputs = std::make_unique<QTemporaryDir>();
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_inputs->isValid() && m_temporary->isValid());
    m_errors.clear();
}

void InterruptionTest::cleanup()
{
    // Whatever happened, no worker of this test outlives it.
    for (qint64 pid : test::workersReadingFrom(m_inputs->path()))
        ::kill(pid_t(pid), SIGKILL);
    m_inputs.reset();
    m_temporary.reset();
}

QString InterruptionTest::drawing(const QString &name)
{
    const QString path = m_inputs->filePath(name);
    return test::writeDrawing(path, {QSizeF(100, 80)}, true) ? path : QString();
}

// A drawing followed by zeros that the reader walks for minutes; sparse, so
// they take no disk.
QString InterruptionTest::stallingDrawing()
{
    const QString path = drawing(QStringLiteral("stalling.cdr"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadWrite) || !file.resize(file.size() + (qint64(8) << 30)))
        return QString();
    return path;
}

void InterruptionTest::start(QProcess &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_temporary->path());
    // A viewer of its own (no other one running takes its files), whose
    // settings do not touch the user's.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_temporary->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_temporary->path());
    program.setProcessEnvironment(environment);
    connect(&program, &QProcess::readyReadStandardError, this,
            [this, &program] { m_errors += QString::fromUtf8(program.readAllStandardError()); });
    program.start(QStringLiteral(TESSALY_PROGRAM), arguments);
    QVERIFY(program.waitForStarted());
}

void InterruptionTest::terminateAndCheck(QProcess &program, int expectedExitCode)
{
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool exited = program.waitForFinished(ExitTimeoutMilliseconds);
    if (!exited)
        program.kill();
    QVERIFY2(exited, qPrintable(m_errors));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), expectedExitCode);
    QCOMPARE(bitmapsIn(m_temporary->path()), QStringList());
    QCOMPARE(test::workersReadingFrom(m_inputs->path()), QList<qint64>());
}

void InterruptionTest::viewerQuitsCleanly_data()
{
    QTest::addColumn<bool>("secondStillConverting");
    QTest::newRow("both documents shown") << false;
    QTest::newRow("second document still converting") << true;
}

void InterruptionTest::viewerQuitsCleanly()
{
    QFETCH(bool, secondStillConverting);
    const QString first = drawing(QStringLiteral("first drawing.cdr"));
    const QString second = secondStillConverting ? stallingDrawing() : drawing(QStringLiteral("second.cdr"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    QProcess viewer;
    start(viewer, {first, second});
    const int shown = secondStillConverting ? 1 : 2;
    QTRY_VERIFY_WITH_TIMEOUT(m_errors.count(QStringLiteral("didFinishLoadForFrame")) >= shown,
                             ReadyTimeoutMilliseconds);
    if (secondStillConverting)
        QTRY_VERIFY_WITH_TIMEOUT(!test::workersReadingFrom(m_inputs->path()).isEmpty(), ReadyTimeoutMilliseconds);
    // The shown documents hold their bitmaps until the viewer goes.
    QCOMPARE(bitmapsIn(m_temporary->path()).size(), shown);

    terminateAndCheck(viewer, 0);
    QCOMPARE(m_errors.count(QStringLiteral("Removing file at URL")), shown);
}

void InterruptionTest::headlessConversionStopsAtOnce()
{
    const QString stalling = stallingDrawing();
    const QString next = drawing(QStringLiteral("next.cdr"));
    QVERIFY(!stalling.isEmpty() && !next.isEmpty());
    const QString output = m_inputs->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(output));

    QProcess converter;
    start(converter,
          {QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), output, stalling, next});
    QTRY_VERIFY_WITH_TIMEOUT(!test::workersReadingFrom(m_inputs->path()).isEmpty(), ReadyTimeoutMilliseconds);

    terminateAndCheck(converter, 143);
    // The files after the interrupted one are not started.
    QCOMPARE(QDir(output).entryList(QDir::Files), QStringList());
}

// SIGKILL leaves a shown document's bitmaps in the viewer's private folder;
// the next program of ours to start (here a headless conversion) removes
// the folder of the viewer that is gone.
void InterruptionTest::killedViewersBitmapsGoAtTheNextStart()
{
    const QString shown = drawing(QStringLiteral("shown.cdr"));
    const QString next = drawing(QStringLiteral("next.cdr"));
    QVERIFY(!shown.isEmpty() && !next.isEmpty());
    QProcess viewer;
    start(viewer, {shown});
    QTRY_VERIFY_WITH_TIMEOUT(m_errors.count(QStringLiteral("didFinishLoadForFrame")) >= 1, ReadyTimeoutMilliseconds);
    QCOMPARE(bitmapsIn(m_temporary->path()).size(), 1);

    const qint64 viewerPid = viewer.processId();
    QCOMPARE(::kill(pid_t(viewerPid), SIGKILL), 0);
    QVERIFY(viewer.waitForFinished(ExitTimeoutMilliseconds));
    QTRY_VERIFY_WITH_TIMEOUT(test::workersReadingFrom(m_inputs->path()).isEmpty(), ExitTimeoutMilliseconds);
    const QStringList left = bitmapsIn(m_temporary->path());
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().contains(QStringLiteral("/tessaly-%1-").arg(viewerPid)), qPrintable(left.first()));

    const QString output = m_inputs->filePath(QStringLiteral("out"));
    QProcess converter;
    start(converter, {QStringLiteral("--convert-to"), QStringLiteral("svg"), QStringLiteral("--outdir"), output, next});
    QVERIFY(converter.waitForFinished(ExitTimeoutMilliseconds));
    QCOMPARE(converter.exitCode(), 0);

    QCOMPARE(bitmapsIn(m_temporary->path()), QStringList());
    QCOMPARE(QDir(m_temporary->path()).entryList({QStringLiteral("tessaly-*")}, QDir::Dirs | QDir::Hidden),
             QStringList());
}

QTEST_MAIN(InterruptionTest)
#include "InterruptionTest.moc"
