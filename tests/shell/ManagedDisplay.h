#pragma once

// An X server of a test's own (Xvfb) with a window manager (openbox), so
// that the viewer's windows get the focus and the stacking a desktop gives
// them, and no other test's window takes either; asked about through
// xdotool and xprop.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tessaly::test {

class ManagedDisplay
{
public:
    ManagedDisplay() = default;
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay &) = delete;
    ManagedDisplay &operator=(const ManagedDisplay &) = delete;

    // Xvfb, openbox or xdotool that is not installed, else empty.
    static QString missingProgram();

    // Starts the server and the window manager with `environment`, whose
    // DISPLAY it then names; empty, or what failed.
    QString start(const QProcessEnvironment &environment);
    void stop();
    const QProcessEnvironment &environment() const { return m_environment; }

    // Runs a short program on this display to its end; its standard
    // output, or a null array when it failed or timed out.
    QByteArray outputOf(const QString &program, const QStringList &arguments) const;

    // The shown windows of the process whose title is exactly `title`,
    // each asked for its own (the window manager's search by name misses
    // some of Qt's titles).
    QStringList windowsTitled(qint64 pid, const QString &title) const;
    // The window that has the keyboard, or empty.
    QString activeWindow() const;
    // The managed windows from bottom to top.
    QStringList stackingOrder() const;

    // Asked first, so that an X server removes its lock and socket files.
    static void stopProcess(QProcess &process);

private:
    QString startOnce();

    QProcessEnvironment m_environment;
    QProcess m_server;
    QProcess m_windowManager;
};

} // namespace tessaly::test
