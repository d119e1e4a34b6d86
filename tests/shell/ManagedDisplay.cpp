/*
 * Runs a private Xvfb with openbox on it and asks about its windows through short-lived xdotool
 * and xprop processes. start() makes up to three attempts through startOnce(), which writes the
 * new display into m_environment; outputOf() and openbox run with that environment, so the queries
 * need a successful start first. A failure travels as text out of start() and as a null array out
 * of outputOf(), which the window queries turn into an empty answer. stop() ends both processes
 * and also runs from the destructor.
 */
#include "tests/shell/ManagedDisplay.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace tessaly::test {

namespace {

constexpr int StartTimeoutMs = 60000;
constexpr int ProgramTimeoutMs = 120000;

} // namespace

ManagedDisplay::~ManagedDisplay()
{
    stop();
}

QString ManagedDisplay::missingProgram()
{
    for (const char *program : {"Xvfb", "openbox", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QLatin1String(program);
    }
    return QString();
}

QString ManagedDisplay::start(const QProcessEnvironment &environment)
{
    // A display number that another program on the machine takes at the
    // same moment leaves this server unreachable: try again on another.
    QString problem;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Every attempt starts from the caller's copy, because the previous one has already
        // changed DISPLAY and removed variables.
        m_environment = environment;
        problem = startOnce();
        if (problem.isEmpty())
            return problem;
        // A failed attempt can leave either process running, and a QProcess that is still running
        // cannot be started again.
        stop();
    }
    return problem;
}

QString ManagedDisplay::startOnce()
{
    // The server picks a free display and says which on its output.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    // The number may arrive in pieces, and only the newline says it is complete: "9" followed by
    // "9\n" must become ":99", not ":9".
    while (!number.endsWith('\n')) {
        if (!m_server.waitForReadyRead(StartTimeoutMs))
            return QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        number += m_server.readAllStandardOutput();
    }
    m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
    // This server takes no cookie; the suite's own one is for another.
    m_environment.remove(QStringLiteral("XAUTHORITY"));
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_windowManager.setProcessEnvironment(m_environment);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The window manager says which desktop is current once it manages the
    // screen; before, the question fails.
    const bool managed = QTest::qWaitFor(
        [this] {
            // An openbox that has exited ends the wait at once instead of using up the timeout;
            // the check below tells the two outcomes apart.
            return m_windowManager.state() == QProcess::NotRunning
                || !outputOf(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")}).isNull();
        },
        StartTimeoutMs);
    if (!managed || m_windowManager.state() == QProcess::NotRunning)
        return QStringLiteral("openbox did not start on %1: %2 (Xvfb: %3)")
            .arg(m_environment.value(QStringLiteral("DISPLAY")), QString::fromLocal8Bit(m_windowManager.readAll()),
                 QString::fromLocal8Bit(m_server.readAllStandardError()));
    return QString();
}

void ManagedDisplay::stop()
{
    // The window manager goes first, while the display it is connected to still exists.
    stopProcess(m_windowManager);
    stopProcess(m_server);
}

QByteArray ManagedDisplay::outputOf(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    if (!process.waitForFinished(ProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    const QByteArray output = process.readAllStandardOutput();
    // Null is kept for failure, so a program that succeeds without printing anything gets an empty
    // array that is not null.
    return output.isNull() ? QByteArray("") : output;
}

QStringList ManagedDisplay::windowsTitled(qint64 pid, const QString &title) const
{
    const QByteArray found = outputOf(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    QStringList titled;
    // After a failed search the split still yields one empty piece, which is skipped, so the
    // result is an empty list.
    for (const QByteArray &window : found.trimmed().split('\n')) {
        if (window.isEmpty())
            continue;
        const QByteArray name =
            outputOf(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::fromLatin1(window)});
        if (QString::fromUtf8(name.trimmed()) == title)
            titled.append(QString::fromLatin1(window));
    }
    return titled;
}

QString ManagedDisplay::activeWindow() const
{
    return QString::fromLatin1(outputOf(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed());
}

QStringList ManagedDisplay::stackingOrder() const
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"
    const QString line = QString::fromLatin1(outputOf(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
    QStringList windows;
    static const QRegularExpression hexadecimal(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hexadecimal.globalMatch(line); match.hasNext();) {
        bool ok = false;
        // Base 16 accepts the "0x" prefix: 0x400007 becomes "4194311", which can be compared with
        // the ids from windowsTitled() and activeWindow().
        const qulonglong id = match.next().captured().toULongLong(&ok, 16);
        if (ok)
            windows.append(QString::number(id)); // as xdotool names them
    }
    return windows;
}

void ManagedDisplay::stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Ten seconds to end in an orderly way, then it is killed.
    if (process.waitForFinished(10000))
        return;
    process.kill();
    process.waitForFinished();
}

} // namespace tessaly::test
