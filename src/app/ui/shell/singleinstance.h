#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

// One Nimbrel per user. A lock file in the user's runtime folder makes at most one process the
// instance; it listens on a local socket there (reachable by that user only), and a later start
// hands over to it, which then shows its window. An instance that is busy or still starting
// (it listens before its event loop runs) gets a longer wait, never a rival.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        instance, // this process is the instance and listens for later starts
        handedOver, // a running instance took over: this one should end
        busy, // a running instance holds the lock but did not answer in time: end too
    };

    static constexpr std::chrono::milliseconds defaultPatience { 15000 };
    static constexpr std::chrono::milliseconds answerWait { 1000 };

    // The socket's path for this user: "nimbrel.sock" in the runtime folder.
    static QString socketPath();

    explicit SingleInstance(QString path = socketPath(), QObject *parent = nullptr);

    // Becomes the instance, or hands over to the one that holds the lock, waiting up to
    // `patience` for it to answer.
    Start start(std::chrono::milliseconds patience = defaultPatience);
    // Asks a running instance to show itself; true when one answered within `wait`.
    bool handOver(std::chrono::milliseconds wait = answerWait);
    // Listens for later starts; false when the socket could not be made (then the application
    // still runs, only without the hand-over). A socket file is taken over only when nothing
    // accepts a connection on it.
    bool listen();

Q_SIGNALS:
    // A later start asked to be shown.
    void showRequested();

private:
    bool somethingAccepts() const;

    QString m_path;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
