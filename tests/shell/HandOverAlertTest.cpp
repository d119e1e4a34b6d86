// The real sequence behind a crash: a viewer runs, "tessaly MISSING.cdr"
// hands it a file that does not exist, the viewer shows its alert, and the
// user dismisses it. The hand-over's socket went while the alert's nested
// event loop ran, and the viewer crashed when the alert returned. Here the
// viewer is the real program, on an X server of the test's own with a
// window manager (openbox), so the alert gets the focus as on a desktop and
// is dismissed by a key, as a user does it; no other test's window can
// take the focus from it.
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

using namespace tessaly;

namespace {

constexpr int StartTimeoutMs = 60000;
constexpr int ProgramTimeoutMs = 120000;

// Runs a short program to its end, or kills it after the timeout; the
// standard output, or a null array when it failed or timed out.
QByteArray outputOf(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(ProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    const QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

// The shown windows of the process whose title is exactly `title` (the
// window manager's search by name misses some of Qt's titles, so each is
// asked for its own).
QStringList windowsTitled(qint64 pid, const QString &title, const QProcessEnvironment &environment)
{
    const QByteArray found = outputOf(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)},
        environment);
    QStringList titled;
    for (const QByteArray &window : found.trimmed().split('\n')) {
        if (window.isEmpty())
            continue;
        const QByteArray name = outputOf(QStringLiteral("xdotool"),
                                         {QStringLiteral("getwindowname"), QString::fromLatin1(window)}, environment);
        if (QString::fromUtf8(name.trimmed()) == title)
            titled.append(QString::fromLatin1(window));
    }
    return titled;
}

// Asked first, so that the X server removes its lock and socket files.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (process.waitForFinished(10000))
        return;
    process.kill();
    process.waitForFinished();
}

} // namespace

class HandOverAlertTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void viewerSurvivesTheAlertForAHandedOverMissingFile_data();
    void viewerSurvivesTheAlertForAHandedOverMissingFile();

private:
    QString startDisplay(); // empty, or what failed
    QString startDisplayOnce();

    std::unique_ptr<QTemporaryDir> m_home;
    QProcessEnvironment m_environment;
    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_viewer;
};

void HandOverAlertTest::init()
{
    for (const char *program : {"Xvfb", "openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps)").arg(QLatin1String(program))));
    }
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(m_home->filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), m_home->path());
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("runtime")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
}

void HandOverAlertTest::cleanup()
{
    stop(m_viewer);
    stop(m_windowManager);
    stop(m_server);
    m_home.reset();
}

QString HandOverAlertTest::startDisplay()
{
    // A display number that another program on the machine takes at the
    // same moment leaves this server unreachable: try again on another.
    QString problem;
    for (int attempt = 0; attempt < 3; ++attempt) {
        problem = startDisplayOnce();
        if (problem.isEmpty())
            return problem;
        stop(m_windowManager);
        stop(m_server);
    }
    return problem;
}

QString HandOverAlertTest::startDisplayOnce()
{
    // The server picks a free display and says which on its output.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    while (!number.endsWith('\n')) {
        if (!m_server.waitForReadyRead(StartTimeoutMs))
            return QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        number += m_server.readAllStandardOutput();
    }
    m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
    // This server takes no cookie; the suite's own one is for another.
    m_environment.remove(QStringLiteral("XAUTHORITY"));
    m_windowManager.setProcessEnvironment(m_environment);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The window manager says which desktop is current once it manages the
    // screen; before, the question fails.
    const bool managed = QTest::qWaitFor(
        [this] {
            return m_windowManager.state() == QProcess::NotRunning
                || !outputOf(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")}, m_environment).isNull();
        },
        StartTimeoutMs);
    if (!managed || m_windowManager.state() == QProcess::NotRunning)
        return QStringLiteral("openbox did not start on %1: %2 (Xvfb: %3)")
            .arg(m_environment.value(QStringLiteral("DISPLAY")), QString::fromLocal8Bit(m_windowManager.readAll()),
                 QString::fromLocal8Bit(m_server.readAllStandardError()));
    return QString();
}

void HandOverAlertTest::viewerSurvivesTheAlertForAHandedOverMissingFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("dismissed by Return") << QStringLiteral("Return");
    QTest::newRow("dismissed by Escape") << QStringLiteral("Escape");
}

void HandOverAlertTest::viewerSurvivesTheAlertForAHandedOverMissingFile()
{
    QFETCH(QString, key);
    const QString displayProblem = startDisplay();
    QVERIFY2(displayProblem.isEmpty(), qPrintable(displayProblem));
    const QString socket = QDir(m_environment.value(QStringLiteral("XDG_RUNTIME_DIR")))
                               .filePath(QStringLiteral("tessaly-%1.socket").arg(::getuid()));

    m_viewer.setProcessEnvironment(m_environment);
    m_viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_viewer.start(QStringLiteral(TESSALY_PROGRAM), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || m_viewer.state() == QProcess::NotRunning, StartTimeoutMs);
    QCOMPARE(m_viewer.state(), QProcess::Running);

    // The later viewer hands the missing file over and ends at once.
    QProcess later;
    later.setProcessEnvironment(m_environment);
    later.start(QStringLiteral(TESSALY_PROGRAM), {m_home->filePath(QStringLiteral("MISSING.cdr"))});
    QVERIFY(later.waitForFinished(ProgramTimeoutMs));
    QCOMPARE(later.exitCode(), 0);

    // The alert is the viewer's window titled like the application (its
    // other one is the batch window); the window manager gives it the
    // focus, and the user answers it.
    QStringList alerts;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(alerts = windowsTitled(m_viewer.processId(), QStringLiteral("Tessaly"), m_environment)).isEmpty(),
        StartTimeoutMs);
    QVERIFY(!outputOf(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QStringLiteral("--sync"), alerts.first(),
                       QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key},
                      m_environment)
                 .isNull());
    // Answered: no window of that title is left.
    QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(m_viewer.processId(), QStringLiteral("Tessaly"), m_environment).isEmpty(),
                             StartTimeoutMs);

    // Whatever the alert's return did to the viewer has happened before it
    // reads its next hand-over: one that answers proves it is alive.
    QLocalSocket next;
    next.connectToServer(socket);
    QVERIFY2(next.waitForConnected(StartTimeoutMs), "the viewer stopped listening");
    next.write(SingleInstance::encodeMessage({}));
    QByteArray answer;
    while (answer.size() < 3 && next.waitForReadyRead(ProgramTimeoutMs))
        answer += next.readAll();
    QCOMPARE(answer, QByteArray("OK\n"));
    QCOMPARE(m_viewer.state(), QProcess::Running);

    // And it ends as asked, not by a crash.
    m_viewer.terminate();
    QVERIFY(m_viewer.waitForFinished(ProgramTimeoutMs));
    QCOMPARE(m_viewer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_viewer.exitCode(), 0);
}

QTEST_GUILESS_MAIN(HandOverAlertTest)

#include "HandOverAlertTest.moc"
