// The real sequence behind a crash: a viewer runs, "tessaly MISSING.cdr"
// hands it a file that does not exist, the viewer shows its alert, and the
// user dismisses it. The hand-over's socket went while the alert's nested
// event loop ran, and the viewer crashed when the alert returned. Here the
// viewer is the real program, on an X server of the test's own with a
// window manager (openbox), so the alert gets the focus as on a desktop and
// is dismissed by a key, as a user does it; no other test's window can
// take the focus from it.
#include "shell/SingleInstance.h"
#include "tests/shell/ManagedDisplay.h"
#include "tests/shell/ViewerHome.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

using namespace tessaly;
using tessaly::test::ManagedDisplay;
using tessaly::test::ViewerHome;

namespace {

constexpr int StartTimeoutMs = 60000;
constexpr int ProgramTimeoutMs = 120000;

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
    std::unique_ptr<ViewerHome> m_home;
    QProcessEnvironment m_environment;
    ManagedDisplay m_display;
    QProcess m_viewer;
};

void HandOverAlertTest::init()
{
    if (const QString missing = ManagedDisplay::missingProgram(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps)").arg(missing)));
    m_home = std::make_unique<ViewerHome>();
    QVERIFY(m_home->isValid());
    m_environment = m_home->environment();
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
}

void HandOverAlertTest::cleanup()
{
    ManagedDisplay::stopProcess(m_viewer);
    m_display.stop();
    m_home.reset();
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
    const QString displayProblem = m_display.start(m_environment);
    QVERIFY2(displayProblem.isEmpty(), qPrintable(displayProblem));
    m_environment = m_display.environment();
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
        !(alerts = m_display.windowsTitled(m_viewer.processId(), QStringLiteral("Tessaly"))).isEmpty(),
        StartTimeoutMs);
    QVERIFY(!m_display
                 .outputOf(QStringLiteral("xdotool"),
                           {QStringLiteral("windowactivate"), QStringLiteral("--sync"), alerts.first(),
                            QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key})
                 .isNull());
    // Answered: no window of that title is left.
    QTRY_VERIFY_WITH_TIMEOUT(m_display.windowsTitled(m_viewer.processId(), QStringLiteral("Tessaly")).isEmpty(),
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
