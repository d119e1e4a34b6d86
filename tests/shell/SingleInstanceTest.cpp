// One viewer per user: a later "tessaly FILE..." hands its files to the
// viewer already running and ends; help, version and headless conversion
// never do. The first viewer is a SingleInstance in this test; the later
// one is the real program, started with this test's runtime folder.
#include "conversion/LocalFileName.h"
#include "shell/RuntimeFolder.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace tessaly;

namespace {

constexpr int ProgramTimeoutMs = 120000;

struct Run
{
    int exitCode = -1;
    QString output;
    QString errors;
};

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void messageCarriesAbsolutePaths_data();
    void messageCarriesAbsolutePaths();
    void laterViewerHandsItsFilesOverAndEnds_data();
    void laterViewerHandsItsFilesOverAndEnds();
    void headlessRequestsNeverHandOver_data();
    void headlessRequestsNeverHandOver();
    void deadViewersSocketIsReplaced();
    void silentViewerKeepsItsSocket();
    void socketIsTheUsersOwn();
    void socketIsMadeInTheFolderThatWasChecked();
    void runtimeFolderIsCheckedBeforeUse_data();
    void runtimeFolderIsCheckedBeforeUse();
    void withoutAPrivateFolderThereIsNoHandOver();
    void connectionsPastTheLimitAreClosed();
    void unfinishedMessagesAreBoundedInTotal();
    void idleConnectionsGiveUpTheirPlace();

private:
    // Runs the program through the shell (which passes bytes that are not
    // UTF-8 as they are) in folder, while this test's event loop serves the
    // socket.
    Run runProgram(const QString &shellArguments, const QString &folder);

    std::unique_ptr<QTemporaryDir> m_runtime;
    QByteArray m_previousRuntime;
};

void SingleInstanceTest::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void SingleInstanceTest::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    m_runtime.reset();
}

Run SingleInstanceTest::runProgram(const QString &shellArguments, const QString &folder)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    // A viewer that failed to hand over would remember things: not in the user's settings.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(m_runtime->path()).filePath(QStringLiteral("config")));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(folder);
    QSignalSpy finished(&shell, &QProcess::finished);
    shell.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + shellArguments, QStringLiteral(TESSALY_PROGRAM)});
    Run run;
    // Not waitForFinished(): this event loop must answer the program.
    if (!finished.wait(ProgramTimeoutMs)) {
        shell.kill();
        shell.waitForFinished();
        return run;
    }
    run.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    run.output = QString::fromUtf8(shell.readAllStandardOutput());
    run.errors = QString::fromUtf8(shell.readAllStandardError());
    return run;
}

void SingleInstanceTest::messageCarriesAbsolutePaths_data()
{
    QTest::addColumn<QByteArray>("given");    // as on a command line
    QTest::addColumn<QByteArray>("expected"); // relative to the current folder, "/" for absolute
    QTest::newRow("relative") << QByteArray("art/logo.cdr") << QByteArray("art/logo.cdr");
    QTest::newRow("dot segments") << QByteArray("./a/../b.cdr") << QByteArray("b.cdr");
    QTest::newRow("absolute") << QByteArray("/srv/x y.cdr") << QByteArray("/srv/x y.cdr");
    QTest::newRow("Latin-1 name") << QByteArray("caf\xe9.cdr") << QByteArray("caf\xe9.cdr");
    QTest::newRow("UTF-8 name") << QByteArray("caf\xc3\xa9.cdr") << QByteArray("caf\xc3\xa9.cdr");
}

void SingleInstanceTest::messageCarriesAbsolutePaths()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    const QByteArray wanted = expected.startsWith('/') ? expected : here + '/' + expected;

    QStringList received;
    QVERIFY(SingleInstance::decodeMessage(SingleInstance::encodeMessage({LocalFileName::decode(given)}), &received));
    QCOMPARE(received.size(), 1);
    QCOMPARE(LocalFileName::encode(received.first()), wanted);

    QVERIFY(!SingleInstance::decodeMessage(QByteArray("garbage"), &received));
}

void SingleInstanceTest::laterViewerHandsItsFilesOverAndEnds_data()
{
    QTest::addColumn<QString>("shellArguments");
    QTest::addColumn<QList<QByteArray>>("expected"); // relative to the later viewer's folder
    QTest::newRow("relative and Latin-1 names")
        << QStringLiteral("sub/one.cdr \"$(printf 'caf\\351.cdr')\"")
        << QList<QByteArray>{QByteArray("sub/one.cdr"), QByteArray("caf\xe9.cdr")};
    QTest::newRow("after --") << QStringLiteral("-- --odd.cdr") << QList<QByteArray>{QByteArray("--odd.cdr")};
    QTest::newRow("no files: come to the front") << QString() << QList<QByteArray>{};
}

void SingleInstanceTest::laterViewerHandsItsFilesOverAndEnds()
{
    QFETCH(QString, shellArguments);
    QFETCH(QList<QByteArray>, expected);

    SingleInstance first;
    QCOMPARE(first.start({}), SingleInstance::Role::Primary);
    // In the runtime folder (reached through the descriptor of its check).
    QVERIFY(QFileInfo(first.serverName()).fileName() == QStringLiteral("tessaly-%1.socket").arg(::getuid()));
    QVERIFY(QFileInfo::exists(QDir(m_runtime->path()).filePath(QStringLiteral("tessaly-%1.socket").arg(::getuid()))));
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    QTemporaryDir elsewhere;
    const Run later = runProgram(shellArguments, elsewhere.path());
    QCOMPARE(later.exitCode, 0);
    QVERIFY2(later.errors.isEmpty(), qPrintable(later.errors));

    QTRY_COMPARE(received.size(), 1);
    const QStringList paths = received.first().first().toStringList();
    QList<QByteArray> absolute;
    for (const QByteArray &name : expected)
        absolute.append(QFile::encodeName(elsewhere.path()) + '/' + name);
    QList<QByteArray> got;
    for (const QString &path : paths)
        got.append(LocalFileName::encode(path));
    QCOMPARE(got, absolute);
}

void SingleInstanceTest::headlessRequestsNeverHandOver_data()
{
    QTest::addColumn<QString>("shellArguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says"); // on standard output or error
    QTest::newRow("--version") << QStringLiteral("--version") << 0 << QStringLiteral("tessaly ");
    QTest::newRow("--help") << QStringLiteral("--help") << 0 << QStringLiteral("--convert-to");
    QTest::newRow("unknown option") << QStringLiteral("--frobnicate x.cdr") << 2 << QStringLiteral("--frobnicate");
    QTest::newRow("headless conversion of a missing file")
        << QStringLiteral("--convert-to svg missing-drawing.cdr") << 1 << QStringLiteral("missing-drawing.cdr");
}

void SingleInstanceTest::headlessRequestsNeverHandOver()
{
    QFETCH(QString, shellArguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    SingleInstance first;
    QCOMPARE(first.start({}), SingleInstance::Role::Primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    QTemporaryDir elsewhere;
    const Run run = runProgram(shellArguments, elsewhere.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((run.output + run.errors).contains(says), qPrintable(run.output + run.errors));
    QCoreApplication::processEvents();
    QCOMPARE(received.size(), 0);
}

// A viewer that was killed leaves its socket file behind; the next one
// finds nobody answering there and takes the name.
void SingleInstanceTest::deadViewersSocketIsReplaced()
{
    const QString name = SingleInstance::defaultServerName();
    const QByteArray path = QFile::encodeName(name);
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(dead >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QCOMPARE(::bind(dead, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(dead); // bound, never listening: the file stays, nobody answers
    QVERIFY(QFileInfo::exists(name));

    SingleInstance viewer;
    QCOMPARE(viewer.start({QStringLiteral("x.cdr")}), SingleInstance::Role::Primary);
    QLocalSocket probe;
    probe.connectToServer(name);
    QVERIFY(probe.waitForConnected(5000));
}

// A viewer that is there but does not answer (busy, or stuck) keeps its
// name: the later one opens its files itself and does not listen.
void SingleInstanceTest::silentViewerKeepsItsSocket()
{
    QLocalServer silent; // accepts connections, never reads: nobody serves its events meanwhile
    QVERIFY(silent.listen(SingleInstance::defaultServerName()));
    SingleInstance later;
    QCOMPARE(later.start({QStringLiteral("x.cdr")}), SingleInstance::Role::Alone);
    QVERIFY(later.errorString().contains(QStringLiteral("did not answer")));
    QVERIFY(silent.isListening());
    QLocalSocket probe;
    probe.connectToServer(SingleInstance::defaultServerName());
    QVERIFY(probe.waitForConnected(5000));
    QVERIFY(silent.waitForNewConnection(5000));
}

void SingleInstanceTest::socketIsTheUsersOwn()
{
    SingleInstance viewer;
    QCOMPARE(viewer.start({}), SingleInstance::Role::Primary);
    const QFileInfo socket(viewer.serverName());
    QVERIFY(socket.exists());
    QCOMPARE(socket.ownerId(), ::getuid());
    // Neither the group nor others may connect.
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

// The folder is checked, then the socket made: a folder renamed away and
// replaced by another in between (possible where the folder's parent lets
// someone else rename it) must not receive the socket. It is reached
// through the folder that was checked.
void SingleInstanceTest::socketIsMadeInTheFolderThatWasChecked()
{
    const QString checked = m_runtime->filePath(QStringLiteral("run"));
    const QString movedAway = m_runtime->filePath(QStringLiteral("run-moved"));
    QVERIFY(QDir().mkdir(checked));
    QVERIFY(::chmod(QFile::encodeName(checked).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(checked));
    const QString name = SingleInstance::defaultServerName();
    QVERIFY(!name.isEmpty());
    QVERIFY(QDir().rename(checked, movedAway));
    QVERIFY(QDir().mkdir(checked));
    QVERIFY(::chmod(QFile::encodeName(checked).constData(), 0700) == 0);

    SingleInstance viewer(name);
    QCOMPARE(viewer.start({}), SingleInstance::Role::Primary);

    const QString socketName = QStringLiteral("tessaly-%1.socket").arg(::getuid());
    QVERIFY(QFileInfo(QDir(movedAway).filePath(socketName)).exists());
    QCOMPARE(QDir(checked).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    // Connecting by the same name reaches it there.
    QLocalSocket probe;
    probe.connectToServer(name);
    QVERIFY(probe.waitForConnected(5000));
}

namespace {

// Makes something at `path` for the runtime-folder rows; false when the
// row cannot be made here (other owners need root).
using FolderMaker = std::function<bool(const QString &path)>;

FolderMaker folderWithMode(mode_t mode)
{
    return [mode](const QString &path) {
        const QByteArray bytes = QFile::encodeName(path);
        // chmod, not mkdir's mode: the process's umask would take bits away.
        return ::mkdir(bytes.constData(), 0700) == 0 && ::chmod(bytes.constData(), mode) == 0;
    };
}

} // namespace

Q_DECLARE_METATYPE(FolderMaker)

void SingleInstanceTest::runtimeFolderIsCheckedBeforeUse_data()
{
    QTest::addColumn<FolderMaker>("make");
    QTest::addColumn<bool>("unset");
    QTest::addColumn<bool>("relative"); // named relative to the current folder
    QTest::addColumn<int>("problem");
    using Problem = RuntimeFolder::Problem;
    const FolderMaker nothing = [](const QString &) { return true; };
    QTest::newRow("unset") << nothing << true << false << int(Problem::Unset);
    QTest::newRow("relative") << folderWithMode(0700) << false << true << int(Problem::Relative);
    QTest::newRow("missing") << nothing << false << false << int(Problem::Missing);
    QTest::newRow("a file") << FolderMaker([](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }) << false << false << int(Problem::NotAFolder);
    QTest::newRow("link to a private folder") << FolderMaker([](const QString &path) {
        return folderWithMode(0700)(path + QStringLiteral("-target"))
            && QFile::link(path + QStringLiteral("-target"), path);
    }) << false << false << int(Problem::Link);
    QTest::newRow("mode 0755") << folderWithMode(0755) << false << false << int(Problem::TooOpen);
    QTest::newRow("mode 1777, like /tmp") << folderWithMode(01777) << false << false << int(Problem::TooOpen);
    QTest::newRow("mode 0710") << folderWithMode(0710) << false << false << int(Problem::TooOpen);
    QTest::newRow("another user's 0700 folder") << FolderMaker([](const QString &path) {
        // Only root can give a folder away.
        return ::getuid() == 0 && folderWithMode(0700)(path)
            && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    }) << false << false << int(Problem::NotOwned);
    QTest::newRow("private 0700 folder") << folderWithMode(0700) << false << false << int(Problem::None);
}

void SingleInstanceTest::runtimeFolderIsCheckedBeforeUse()
{
    QFETCH(FolderMaker, make);
    QFETCH(bool, unset);
    QFETCH(bool, relative);
    QFETCH(int, problem);
    const QString path = m_runtime->filePath(QStringLiteral("runtime"));
    if (!make(path))
        QSKIP("this row needs root");
    const QByteArray named = unset ? QByteArray()
        : relative                 ? QFile::encodeName(QDir::current().relativeFilePath(path))
                                   : QFile::encodeName(path);
    const RuntimeFolder::Check check = RuntimeFolder::check(named, ::getuid());
    QCOMPARE(int(check.problem), problem);
    QCOMPARE(check.isPrivate(), problem == int(RuntimeFolder::Problem::None));
    if (!check.isPrivate())
        QVERIFY(!RuntimeFolder::description(check).isEmpty());
}

// With no folder of its own for the socket, a viewer neither listens nor
// hands over: it says why and opens its files itself; Qt's folder in /tmp
// is never used.
void SingleInstanceTest::withoutAPrivateFolderThereIsNoHandOver()
{
    const QString shared = m_runtime->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
    QCOMPARE(SingleInstance::defaultServerName(), QString());
    SingleInstance viewer;
    QCOMPARE(viewer.start({QStringLiteral("x.cdr")}), SingleInstance::Role::Alone);
    QCOMPARE(viewer.errorString(), QStringLiteral("the runtime folder %1 is not private (mode 0700)").arg(shared));
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    qunsetenv("XDG_RUNTIME_DIR");
    SingleInstance unset;
    QCOMPARE(unset.start({}), SingleInstance::Role::Alone);
    QCOMPARE(unset.errorString(), QStringLiteral("XDG_RUNTIME_DIR is not set"));
}

// Viewers hand over one at a time; a peer that opens connections without
// end finds those past the limit closed at once, and the viewer still
// answers once one is free.
void SingleInstanceTest::connectionsPastTheLimitAreClosed()
{
    SingleInstance viewer;
    // Idle connections are held on purpose here: no deadline may end them
    // however slow the machine.
    viewer.setMessageDeadline(24 * 3600 * 1000);
    QCOMPARE(viewer.start({}), SingleInstance::Role::Primary);
    QSignalSpy received(&viewer, &SingleInstance::filesReceived);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < SingleInstance::MaximumConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(viewer.serverName());
        QVERIFY(idle.back()->waitForConnected(5000));
    }
    QLocalSocket extra;
    extra.connectToServer(viewer.serverName());
    QVERIFY(extra.waitForConnected(5000));
    // Connections are taken in order: once the extra one is closed, every
    // earlier one has been taken and kept.
    QTRY_COMPARE_WITH_TIMEOUT(extra.state(), QLocalSocket::UnconnectedState, 30000);
    for (const auto &socket : idle)
        QCOMPARE(socket->state(), QLocalSocket::ConnectedState);

    QCOMPARE(viewer.openConnections(), SingleInstance::MaximumConnections);

    // One gone, the next hand-over is answered. (No blocking waits: this
    // thread serves the viewer too.)
    idle.front()->disconnectFromServer();
    QTRY_COMPARE_WITH_TIMEOUT(viewer.openConnections(), SingleInstance::MaximumConnections - 1, 30000);
    QLocalSocket later;
    later.connectToServer(viewer.serverName());
    later.write(SingleInstance::encodeMessage({QStringLiteral("/a.cdr")}));
    QTRY_VERIFY_WITH_TIMEOUT(later.bytesAvailable() >= 3 || later.state() == QLocalSocket::UnconnectedState, 30000);
    QCOMPARE(later.readAll(), QByteArray("OK\n"));
    QTRY_COMPARE(received.size(), 1);
}

// Twenty unfinished messages of 60 MB once took the viewer to 1.6 GB: what
// all connections have sent is bounded together, and the one that would
// pass the bound is closed.
void SingleInstanceTest::unfinishedMessagesAreBoundedInTotal()
{
    SingleInstance viewer;
    viewer.setMessageDeadline(24 * 3600 * 1000); // unfinished messages held on purpose
    QCOMPARE(viewer.start({}), SingleInstance::Role::Primary);
    constexpr qint64 claimed = qint64(60) << 20;
    constexpr qint64 sent = qint64(40) << 20;
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly) << quint32(claimed);
    const QByteArray part(sent, 'x');
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(viewer.serverName());
        QVERIFY(peers.back()->waitForConnected(5000));
        peers.back()->write(header + part);
    }
    // The peers' bytes reach the viewer while this event loop runs.
    const auto closedPeers = [&] {
        int closed = 0;
        for (const auto &peer : peers)
            closed += peer->state() == QLocalSocket::UnconnectedState ? 1 : 0;
        return closed;
    };
    QTRY_COMPARE_WITH_TIMEOUT(closedPeers(), 2, 60000);
    QVERIFY(viewer.bufferedBytes() <= SingleInstance::MaximumBufferedBytes);
    // The one left is kept whole: it stays within the bound alone.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.bufferedBytes(), header.size() + sent, 60000);
}

// The same user holding every connection open without a word once made
// every later viewer run on its own: a connection has a deadline for its
// message, after which it is closed and its place is free again. (The
// deadline is made short here; the verdict waits for the closing itself.)
void SingleInstanceTest::idleConnectionsGiveUpTheirPlace()
{
    SingleInstance viewer;
    viewer.setMessageDeadline(50);
    QCOMPARE(viewer.start({}), SingleInstance::Role::Primary);
    QSignalSpy received(&viewer, &SingleInstance::filesReceived);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    std::vector<std::unique_ptr<QSignalSpy>> closed;
    for (int i = 0; i < SingleInstance::MaximumConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        closed.push_back(std::make_unique<QSignalSpy>(idle.back().get(), &QLocalSocket::disconnected));
        idle.back()->connectToServer(viewer.serverName());
        QVERIFY(idle.back()->waitForConnected(5000));
    }
    // One that sent half a message is no better than one that sent nothing.
    idle.back()->write(SingleInstance::encodeMessage({QStringLiteral("/a.cdr")}).left(6));

    for (const auto &spy : closed)
        QTRY_COMPARE_WITH_TIMEOUT(spy->size(), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.openConnections(), 0, 60000);
    QCOMPARE(received.size(), 0);

    // Their places are free: a real hand-over is answered (given all the
    // time it needs, so that no verdict depends on the machine's speed).
    viewer.setMessageDeadline(24 * 3600 * 1000);
    QLocalSocket later;
    later.connectToServer(viewer.serverName());
    later.write(SingleInstance::encodeMessage({QStringLiteral("/b.cdr")}));
    QTRY_VERIFY_WITH_TIMEOUT(later.bytesAvailable() >= 3 || later.state() == QLocalSocket::UnconnectedState, 30000);
    QCOMPARE(later.readAll(), QByteArray("OK\n"));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toStringList(), QStringList{QStringLiteral("/b.cdr")});
}

QTEST_GUILESS_MAIN(SingleInstanceTest)

#include "SingleInstanceTest.moc"
