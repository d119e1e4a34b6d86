#pragma once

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
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, which
// only the user can enter; Qt's private fallback folder when it is unset)
// and is named after the user id, so two users never meet. Deciding is
// guarded by a lock file beside it, so two viewers started together cannot
// both become the first; a socket file left by a viewer that died is found
// dead (nobody answers) and replaced.
//
// The message carries each name as the bytes of an absolute path, made
// absolute against the sender's working folder before it is sent: names
// that are not UTF-8 arrive as they were given (see LocalFileName).
//
// Lives on the main thread.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary,    // listening: later viewers hand their files to this one
        HandedOver, // another viewer took the files: this one should end
        Alone,      // a viewer listens but did not answer, or nothing could
                    // be decided: open the files here, without listening
    };

    // serverName: the full path of the socket (defaultServerName() in the
    // program, a folder of its own in tests).
    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultServerName();

    // Hands the paths (as given on the command line, relative to the
    // current folder) to a running viewer, or else starts listening.
    Role start(const QStringList &paths);

    QString serverName() const { return m_serverName; }
    QString errorString() const { return m_error; }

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

    QString m_serverName;
    QString m_error;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace tessaly
