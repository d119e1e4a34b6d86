// The window a drawing opened from outside comes up in: in front, with
// the keyboard, whether the viewer starts with it (the batch window, shown
// at every launch, then lies behind it) or a running viewer is handed it.
// The viewer is the real program on an X server of the test's own with
// openbox, so focus and stacking are the window manager's, as on a
// desktop; the test waits for them, it never sleeps.
#include "tests/shell/ManagedDisplay.h"
#include "tests/shell/ViewerHome.h"
#include "tests/shell/TestDrawings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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

const QString BatchTitle = QStringLiteral("Tessaly Pro \u2014 Tessaly");

QString drawingTitle(const QString &fileName)
{
    return QStringLiteral("Preview of %1 \u2014 Tessaly").arg(fileName);
}

} // namespace

class WindowFocusTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawingOpenedAtLaunchComesUpInFrontOfTheBatchWindow_data();
    void drawingOpenedAtLaunchComesUpInFrontOfTheBatchWindow();
    void drawingHandedOverComesUpInFrontWithTheKeyboard_data();
    void drawingHandedOverComesUpInFrontWithTheKeyboard();

private:
    QString writeDrawing(const QString &fileName);
    QString onlyWindowTitled(const QString &title);
    // The window that has the keyboard is `window`, and it lies above `below`.
    bool isActiveAbove(const QString &window, const QString &below) const;

    std::unique_ptr<ViewerHome> m_home;
    ManagedDisplay m_display;
    QProcess m_viewer;
};

void WindowFocusTest::init()
{
    if (const QString missing = ManagedDisplay::missingProgram(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps)").arg(missing)));
    m_home = std::make_unique<ViewerHome>();
    QVERIFY(m_home->isValid());
    const QProcessEnvironment environment = m_home->environment();
    const QString problem = m_display.start(environment);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_viewer.setProcessEnvironment(m_display.environment());
    m_viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void WindowFocusTest::cleanup()
{
    ManagedDisplay::stopProcess(m_viewer);
    m_display.stop();
    m_home.reset();
}

QString WindowFocusTest::writeDrawing(const QString &fileName)
{
    const QString path = m_home->filePath(fileName);
    return test::writeDrawing(path, {QSizeF(210, 297), QSizeF(210, 297)}) ? path : QString();
}

QString WindowFocusTest::onlyWindowTitled(const QString &title)
{
    QStringList windows;
    const bool shown = QTest::qWaitFor(
        [&] {
            windows = m_display.windowsTitled(m_viewer.processId(), title);
            return !windows.isEmpty() || m_viewer.state() == QProcess::NotRunning;
        },
        StartTimeoutMs);
    return shown && windows.size() == 1 ? windows.first() : QString();
}

bool WindowFocusTest::isActiveAbove(const QString &window, const QString &below) const
{
    if (m_display.activeWindow() != window)
        return false;
    const QStringList order = m_display.stackingOrder();
    return order.contains(below) && order.indexOf(window) > order.indexOf(below);
}

void WindowFocusTest::drawingOpenedAtLaunchComesUpInFrontOfTheBatchWindow_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::newRow("one drawing") << QStringList{QStringLiteral("plan.cdr")};
    // The last one opened is in front; the batch window is behind both.
    QTest::newRow("two drawings") << QStringList{QStringLiteral("plan.cdr"), QStringLiteral("logo.cdr")};
}

void WindowFocusTest::drawingOpenedAtLaunchComesUpInFrontOfTheBatchWindow()
{
    QFETCH(QStringList, fileNames);
    QStringList paths;
    for (const QString &name : fileNames) {
        paths.append(writeDrawing(name));
        QVERIFY(!paths.last().isEmpty());
    }
    m_viewer.start(QStringLiteral(TESSALY_PROGRAM), paths);

    // The batch window is still shown at launch...
    const QString batch = onlyWindowTitled(BatchTitle);
    QVERIFY2(!batch.isEmpty(), "no batch window");
    QStringList drawings;
    for (const QString &name : fileNames) {
        drawings.append(onlyWindowTitled(drawingTitle(name)));
        QVERIFY2(!drawings.last().isEmpty(), qPrintable(name));
    }
    // ... mapped with a user time of 0, which tells any window manager
    // that follows the desktop's rules not to give it the keyboard ...
    QCOMPARE(m_display.outputOf(QStringLiteral("xprop"), {QStringLiteral("-id"), batch, QStringLiteral("_NET_WM_USER_TIME")})
                 .trimmed(),
             QByteArray("_NET_WM_USER_TIME(CARDINAL) = 0"));
    // ... and a drawing's window has the keyboard, above it.
    QTRY_VERIFY_WITH_TIMEOUT(drawings.contains(m_display.activeWindow()), StartTimeoutMs);
    const QString front = m_display.activeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(isActiveAbove(front, batch), StartTimeoutMs);
    const QStringList order = m_display.stackingOrder();
    for (const QString &drawing : drawings)
        QVERIFY2(order.indexOf(drawing) > order.indexOf(batch), "a drawing lies behind the batch window");

    // The keyboard reaches the drawing's window: Ctrl+G is its Go to Page.
    QVERIFY(!m_display
                 .outputOf(QStringLiteral("xdotool"),
                           {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+g")})
                 .isNull());
    QVERIFY2(!onlyWindowTitled(QStringLiteral("Go to Page \u2014 Tessaly")).isEmpty(),
             "Ctrl+G did not reach the drawing's window");
}

void WindowFocusTest::drawingHandedOverComesUpInFrontWithTheKeyboard_data()
{
    QTest::addColumn<bool>("fromAnotherProgram");
    QTest::newRow("the viewer's batch window had the keyboard") << false;
    // As from a file manager: the user's last action was in another program.
    QTest::newRow("another program had the keyboard") << true;
}

void WindowFocusTest::drawingHandedOverComesUpInFrontWithTheKeyboard()
{
    QFETCH(bool, fromAnotherProgram);
    if (fromAnotherProgram && QStandardPaths::findExecutable(QStringLiteral("xlogo")).isEmpty())
        QSKIP("xlogo is not installed (x11-apps, scripts/install-deps)");
    const QString path = writeDrawing(QStringLiteral("handed.cdr"));
    QVERIFY(!path.isEmpty());
    const QString socket = QDir(m_display.environment().value(QStringLiteral("XDG_RUNTIME_DIR")))
                               .filePath(QStringLiteral("tessaly-%1.socket").arg(::getuid()));

    // A viewer alone: its batch window is in front with the keyboard.
    m_viewer.start(QStringLiteral(TESSALY_PROGRAM), QStringList());
    const QString batch = onlyWindowTitled(BatchTitle);
    QVERIFY2(!batch.isEmpty(), "no batch window");
    QTRY_VERIFY_WITH_TIMEOUT(m_display.activeWindow() == batch, StartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || m_viewer.state() == QProcess::NotRunning, StartTimeoutMs);
    QCOMPARE(m_viewer.state(), QProcess::Running);

    QProcess other;
    other.setProcessEnvironment(m_display.environment());
    QString otherWindow;
    if (fromAnotherProgram) {
        other.start(QStringLiteral("xlogo"), QStringList());
        // xlogo names no process on its window: found by its class.
        const QStringList byClass{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                  QStringLiteral("xlogo")};
        QTRY_VERIFY_WITH_TIMEOUT(!(otherWindow = QString::fromLatin1(
                                       m_display.outputOf(QStringLiteral("xdotool"), byClass).trimmed()))
                                      .isEmpty(),
                                 StartTimeoutMs);
        QVERIFY(!m_display
                     .outputOf(QStringLiteral("xdotool"),
                               {QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherWindow})
                     .isNull());
        QTRY_VERIFY_WITH_TIMEOUT(m_display.activeWindow() == otherWindow, StartTimeoutMs);
    }

    QProcess later;
    later.setProcessEnvironment(m_display.environment());
    later.start(QStringLiteral(TESSALY_PROGRAM), {path});
    QVERIFY(later.waitForFinished(ProgramTimeoutMs));
    QCOMPARE(later.exitCode(), 0);

    const QString drawing = onlyWindowTitled(drawingTitle(QStringLiteral("handed.cdr")));
    QVERIFY2(!drawing.isEmpty(), "the handed drawing shows no window");
    QTRY_VERIFY_WITH_TIMEOUT(isActiveAbove(drawing, fromAnotherProgram ? otherWindow : batch), StartTimeoutMs);
    ManagedDisplay::stopProcess(other);
}

QTEST_GUILESS_MAIN(WindowFocusTest)

#include "WindowFocusTest.moc"
