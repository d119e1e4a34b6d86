#include "shell/SingleInstance.h"

#include "conversion/LocalFileName.h"
#include "shell/RuntimeFolder.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace tessaly {

namespace {

constexpr quint32 messageMagic = 0x54594c31; // "TYL1"
// Far more than any command line, and a bound on what a peer can make us keep.
constexpr qint64 largestMessage = SingleInstance::MaximumBufferedBytes;
// The length that starts every message.
constexpr qint64 lengthBytes = 4;
const QByteArray acknowledgement = QByteArrayLiteral("OK\n");

// How long a later viewer waits for the first one. Generous: the first may
// be busy for a moment (starting a conversion, drawing a window); a dead one
// refuses at once.
constexpr int connectMilliseconds = 2000;
constexpr int answerMilliseconds = 10000;
constexpr int lockMilliseconds = 10000;

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
    if (m_serverName.isEmpty())
        m_error = RuntimeFolder::description(RuntimeFolder::ofThisSession());
}

SingleInstance::~SingleInstance()
{
    // The server deletes its sockets with it; none may call back into a
    // half-destroyed instance.
    for (QLocalSocket *socket : m_connections.keys())
        disconnect(socket, nullptr, this, nullptr);
    m_connections.clear();
}

QString SingleInstance::defaultServerName()
{
    // Only in a folder we have checked ourselves: Qt's fallback in /tmp is
    // a name another local user can take first.
    // And reached through the folder that was checked, not looked up by
    // name again: bound, connected to and removed there.
    const QString folder = RuntimeFolder::socketFolder(RuntimeFolder::ofThisSession());
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("tessaly-%1.socket").arg(::getuid()));
}

QByteArray SingleInstance::encodeMessage(const QStringList &paths)
{
    QList<QByteArray> names;
    for (const QString &path : paths)
        names.append(LocalFileName::encode(LocalFileName::absolutePath(path)));
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << messageMagic << names;
    QByteArray message;
    QDataStream framed(&message, QIODevice::WriteOnly);
    framed.setVersion(QDataStream::Qt_6_0);
    framed << payload;
    return message;
}

bool SingleInstance::decodeMessage(const QByteArray &message, QStringList *absolutePaths)
{
    QDataStream framed(message);
    framed.setVersion(QDataStream::Qt_6_0);
    QByteArray payload;
    framed >> payload;
    if (framed.status() != QDataStream::Ok)
        return false;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    QList<QByteArray> names;
    in >> magic >> names;
    if (in.status() != QDataStream::Ok || magic != messageMagic)
        return false;
    absolutePaths->clear();
    for (const QByteArray &name : std::as_const(names))
        absolutePaths->append(LocalFileName::decode(name));
    return true;
}

SingleInstance::Role SingleInstance::start(const QStringList &paths)
{
    // No private folder for the socket: no hand-over either way.
    if (m_serverName.isEmpty())
        return Role::Alone;
    // Only one viewer at a time decides, so two started together do not
    // both find nobody and both listen.
    QLockFile decision(m_serverName + QStringLiteral(".lock"));
    if (!decision.tryLock(lockMilliseconds)) {
        m_error = tr("Another viewer holds %1.").arg(decision.fileName());
        return Role::Alone;
    }
    switch (handOver(paths)) {
    case HandOver::Done:
        return Role::HandedOver;
    case HandOver::NoAnswer:
        // Busy or stuck, but there: its socket is not taken from it.
        return Role::Alone;
    case HandOver::NobodyListening:
        break;
    }
    return listen() ? Role::Primary : Role::Alone;
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList &paths)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectMilliseconds))
        return HandOver::NobodyListening;
    socket.write(encodeMessage(paths));
    QByteArray answer;
    if (socket.waitForBytesWritten(answerMilliseconds)) {
        while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(answerMilliseconds))
            answer += socket.readAll();
    }
    if (answer.startsWith(acknowledgement))
        return HandOver::Done;
    m_error = tr("The running viewer at %1 did not answer.").arg(m_serverName);
    return HandOver::NoAnswer;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    // Only this user may connect, whatever the folder's mode.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (m_server->listen(m_serverName))
        return true;
    // Nobody answered, so the socket file is a dead viewer's: replace it.
    QLocalServer::removeServer(m_serverName);
    if (m_server->listen(m_serverName))
        return true;
    m_error = m_server->errorString();
    m_server.reset();
    return false;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections.size() >= MaximumConnections) {
            // Nobody needs more at once: viewers hand over one at a time.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.insert(socket, QByteArray());
        // Only ever deleted from the event loop, never under its own signal.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // Counted from the connection, not from its last byte: a peer that
        // sends a byte now and then must not keep its place either. The
        // timer goes with the socket; after forget() it finds nothing.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] { forget(socket); });
        deadline->start(m_messageDeadline);
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

qint64 SingleInstance::bufferedBytes() const
{
    qint64 total = 0;
    for (const QByteArray &received : m_connections)
        total += received.size();
    return total;
}

void SingleInstance::forget(QLocalSocket *socket)
{
    if (m_connections.remove(socket) == 0)
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    const auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return;
    // What every connection has sent so far is kept here, counted against
    // one total: a peer that never finishes its message cannot make the
    // viewer keep more than that, however many connections it opens.
    const QByteArray arrived = socket->readAll();
    if (bufferedBytes() + arrived.size() > MaximumBufferedBytes + lengthBytes) {
        forget(socket);
        return;
    }
    QByteArray &received = connection.value();
    received += arrived;
    // The message is a QDataStream byte array: a 32-bit length, then that
    // many bytes. Wait until all of it is here.
    if (received.size() < lengthBytes)
        return;
    QDataStream lengthStream(received);
    quint32 length = 0;
    lengthStream >> length;
    if (length > largestMessage || received.size() > lengthBytes + qint64(length)) {
        forget(socket); // too long, or more than one message
        return;
    }
    if (received.size() < lengthBytes + qint64(length))
        return;
    QStringList paths;
    const bool understood = decodeMessage(received, &paths);
    received.clear();
    if (!understood) {
        forget(socket);
        return;
    }
    // The exchange ends here: the answer goes out, nothing more is read, and
    // the socket goes once the sender hangs up.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(acknowledgement);
    socket->flush();
    // The files are opened from the event loop, not from inside the
    // socket's signal: opening may show an alert whose nested event loop
    // lets the sender hang up, and the socket must not be deleted under a
    // signal it is still emitting.
    QPointer<SingleInstance> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, paths] {
            if (self)
                emit self->filesReceived(paths);
        },
        Qt::QueuedConnection);
}

} // namespace tessaly
