#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tessaly {

// One viewer per user: the first "tessaly" to start listens on a local
// socket private to the user; a later one hands its file names to it and
// ends, so that every drawing opens in the same application (and a drawing
// already open comes to the front instead of being read again).
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR), only
// once RuntimeFolder has found it the user's own, mode 0700, and no link;
// without such a folder there is no hand-over at all (every viewer opens
// its own files), never a socket in a shared folder. It is named after the
// user id, so two users never meet. Deciding is
// guarded by a lock file beside it, so two viewers started together cannot
// both become the first; a socket file left by a viewer that died is found
// dead (nobody answers) and replaced.
//
// The message carries each name as the bytes of an absolute path, made
// absolute against the sender's working folder before it is sent: names
// that are not UTF-8 arrive as they were given (see LocalFileName).
//
// What peers can make the viewer keep is bounded in total: at most
// MaximumConnections at once, and MaximumBufferedBytes of unfinished
// messages over all of them; a connection past either is closed. The files
// of a message are announced from the event loop once its exchange is over,
// so whatever the receiver does (an alert's nested event loop) never runs
// under the socket's own signal. A connection lives MessageDeadline at most
// (its message, the answer and the hang-up take milliseconds): a peer that
// connects and sends nothing, or too slowly, gives up its place then, so
// idle connections cannot keep later viewers from handing over.
//
// Lives on the main thread.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaximumConnections = 16;
    static constexpr qint64 MaximumBufferedBytes = qint64(64) * 1024 * 1024;
    static constexpr int MessageDeadlineMilliseconds = 10000;

    enum class Role {
        Primary,    // listening: later viewers hand their files to this one
        HandedOver, // another viewer took the files: this one should end
        Alone,      // a viewer listens but did not answer, or nothing could
                    // be decided: open the files here, without listening
    };

    // serverName: the full path of the socket (defaultServerName() in the
    // program, a folder of its own in tests); empty for none: start() then
    // says Alone, with errorString() saying why.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // In the checked runtime folder; empty when there is none.
    static QString defaultServerName();

    // Hands the paths (as given on the command line, relative to the
    // current folder) to a running viewer, or else starts listening.
    Role start(const QStringList &paths);

    QString serverName() const { return m_serverName; }
    QString errorString() const { return m_error; }
    // What the open connections have sent and is kept until their messages
    // are complete.
    qint64 bufferedBytes() const;
    int openConnections() const { return int(m_connections.size()); }
    // How long a connection may stay (MessageDeadlineMilliseconds unless a
    // test asks for less); for connections accepted after the call.
    void setMessageDeadline(int milliseconds) { m_messageDeadline = milliseconds; }

    // The message format, public for tests: absolute paths as bytes.
    static QByteArray encodeMessage(const QStringList &paths);
    static bool decodeMessage(const QByteArray &message, QStringList *absolutePaths);

signals:
    // Another viewer was started with these files (maybe none: it was
    // started without any, and this viewer should come to the front).
    void filesReceived(const QStringList &absolutePaths);

private:
    enum class HandOver { Done, NobodyListening, NoAnswer };
    HandOver handOver(const QStringList &paths);
    bool listen();
    void acceptConnections();
    void readMessage(QLocalSocket *socket);
    void forget(QLocalSocket *socket);

    QString m_serverName;
    QString m_error;
    std::unique_ptr<QLocalServer> m_server;
    QHash<QLocalSocket *, QByteArray> m_connections; // what each has sent so far
    int m_messageDeadline = MessageDeadlineMilliseconds;
};

} // namespace tessaly
