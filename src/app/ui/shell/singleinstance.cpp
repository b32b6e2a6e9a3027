#include "singleinstance.h"

#include "uilog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds connectWait { 250 };
constexpr std::chrono::milliseconds retryPause { 50 };
QByteArray showCommand()
{
    return QByteArrayLiteral("show");
}
// A request line: "show", or "show <token>", and the newline.
constexpr qint64 longestRequest = 1024;

// Tokens are printable ASCII without spaces; anything else is dropped rather than passed on.
bool isPlainToken(const QByteArray &token)
{
    return token.size() < longestRequest - showCommand().size() - 2
        && std::all_of(token.cbegin(), token.cend(), [](char c) { return c > ' ' && c < 127; });
}

QByteArray requestLine(const QByteArray &token)
{
    return (token.isEmpty() ? showCommand() : showCommand() + ' ' + token) + '\n';
}

// The token of a request line, or nullopt when the line asks for nothing we know.
std::optional<QByteArray> tokenOf(QByteArray line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    line.chop(1);
    if (line == showCommand())
        return QByteArray();
    if (!line.startsWith(QByteArray(showCommand() + ' ')))
        return std::nullopt;
    const QByteArray token = line.mid(showCommand().size() + 1);
    return isPlainToken(token) ? std::optional(token) : std::nullopt;
}

QString lockPath(const QString &socket)
{
    return QFileInfo(socket).dir().filePath(QFileInfo(socket).completeBaseName() + QStringLiteral(".lock"));
}

int ms(std::chrono::milliseconds duration)
{
    return int(duration.count());
}

// A connected socket to the instance at `path`, or -1. Plain sockets rather than QLocalSocket:
// a later start hands over before it makes the application object (see claim()).
int connectTo(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    // A local connection is made at once, or refused (no listener, or its queue is full).
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

}

QString SingleInstance::socketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("nimbrel.sock"));
}

SingleInstance::SingleInstance(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_token(activationToken())
    , m_lock(lockPath(m_path))
{
    // A lock is stale only when the process that made it has gone, however old it is.
    m_lock.setStaleLockTime(0);
}

QByteArray SingleInstance::activationToken()
{
    for (const char *name : { "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID" }) {
        const QByteArray token = qgetenv(name);
        if (!token.isEmpty())
            return isPlainToken(token) ? token : QByteArray();
    }
    return {};
}

SingleInstance::Start SingleInstance::start(std::chrono::milliseconds patience)
{
    const Start start = claim(patience);
    if (start == Start::instance)
        listen();
    return start;
}

SingleInstance::Start SingleInstance::claim(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (m_lock.tryLock(0))
            return Start::instance;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // No lock can be made here (an unwritable folder): hand over when one answers.
            qCWarning(lcUi) << "Cannot lock" << lockPath(m_path) << "; starting without the lock";
            return handOver() ? Start::handedOver : Start::instance;
        }
        // Another process is the instance; it may be busy or still starting.
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (handOver(std::max(left, connectWait)))
            return Start::handedOver;
        if (deadline.hasExpired())
            return Start::busy;
        QThread::msleep(ms(retryPause));
    }
}

bool SingleInstance::handOver(std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    const int socket = connectTo(m_path);
    if (socket < 0)
        return false;
    const auto closing = qScopeGuard([socket] { ::close(socket); });
    const QByteArray request = requestLine(m_token);
    if (::send(socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return false;
    // The running instance answers once its event loop has taken the message.
    QByteArray answer;
    while (!answer.contains('\n')) {
        pollfd readable { socket, POLLIN, 0 };
        if (::poll(&readable, 1, int(deadline.remainingTime())) <= 0)
            return false;
        char buffer[64];
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        answer.append(buffer, got);
    }
    return answer.startsWith("ok");
}

bool SingleInstance::somethingAccepts() const
{
    const int socket = connectTo(m_path);
    if (socket >= 0)
        ::close(socket);
    return socket >= 0;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A socket that nothing accepts on was left by a process that ended without removing
        // it; one that accepts belongs to a live process and stays.
        if (somethingAccepts()) {
            qCWarning(lcUi) << "Another process listens at" << m_path << "; later starts will not hand over";
            return false;
        }
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            qCWarning(lcUi) << "Cannot listen for later starts at" << m_path << ":" << m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine() && socket->bytesAvailable() < longestRequest)
                    return;
                if (const auto token = tokenOf(socket->readLine(longestRequest))) {
                    socket->write("ok\n");
                    socket->flush();
                    Q_EMIT showRequested(*token);
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}
