#include "singleinstance.h"

#include "uilog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr std::chrono::milliseconds connectWait { 250 };
constexpr std::chrono::milliseconds retryPause { 50 };
const QByteArray showMessage = QByteArrayLiteral("show\n");

QString lockPath(const QString &socket)
{
    return QFileInfo(socket).dir().filePath(QFileInfo(socket).completeBaseName() + QStringLiteral(".lock"));
}

int ms(std::chrono::milliseconds duration)
{
    return int(duration.count());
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
    , m_lock(lockPath(m_path))
{
    // A lock is stale only when the process that made it has gone, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Start SingleInstance::start(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return Start::instance;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // No lock can be made here (an unwritable folder): hand over when one answers.
            qCWarning(lcUi) << "Cannot lock" << lockPath(m_path) << "; starting without the lock";
            if (handOver())
                return Start::handedOver;
            listen();
            return Start::instance;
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
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(ms(std::min(wait, connectWait))))
        return false;
    socket.write(showMessage);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // The running instance answers once its event loop has taken the message.
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    return answer.startsWith("ok");
}

bool SingleInstance::somethingAccepts() const
{
    QLocalSocket probe;
    probe.connectToServer(m_path);
    return probe.waitForConnected(ms(connectWait));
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
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == showMessage) {
                    socket->write("ok\n");
                    socket->flush();
                    Q_EMIT showRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}
