#include "shell/SingleInstance.h"

#include "conversion/LocalFileName.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace tessaly {

namespace {

constexpr quint32 messageMagic = 0x54594c31; // "TYL1"
// Far more than any command line, and a bound on what a peer can make us keep.
constexpr qint64 largestMessage = qint64(64) * 1024 * 1024;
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
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    // The runtime folder is the user's own (mode 0700); Qt makes a private
    // one in the temporary folder when the session did not set it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    // The message is a QDataStream byte array: a 32-bit length, then that
    // many bytes. Wait until all of it is here.
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    if (buffered.size() < 4)
        return;
    QDataStream lengthStream(buffered);
    quint32 length = 0;
    lengthStream >> length;
    if (length > largestMessage) {
        socket->abort();
        return;
    }
    if (buffered.size() < 4 + qint64(length))
        return;
    const QByteArray message = socket->read(4 + qint64(length));
    QStringList paths;
    if (!decodeMessage(message, &paths)) {
        socket->abort();
        return;
    }
    socket->write(acknowledgement);
    socket->flush();
    emit filesReceived(paths);
}

} // namespace tessaly
