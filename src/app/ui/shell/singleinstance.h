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
// A window may take the focus only with the launcher's leave: the later start passes on the
// activation token it was started with (Wayland's XDG_ACTIVATION_TOKEN, X11's startup id),
// which it reads as it is made, before the platform takes the startup id for itself.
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

    // The activation token this process was started with; empty when it has none or it is not
    // a plain token.
    static QByteArray activationToken();

    // Becomes the instance, or hands over to the one that holds the lock, waiting up to
    // `patience` for it to answer; the instance then listens.
    Start start(std::chrono::milliseconds patience = defaultPatience);
    // start() without listening, which needs the application object: the application claims
    // before it makes that object, so that a later start ends before it connects to the display
    // (under Wayland its setup alone takes longer than the hand-over), and listens after.
    Start claim(std::chrono::milliseconds patience = defaultPatience);
    // Asks a running instance to show itself; true when one answered within `wait`.
    bool handOver(std::chrono::milliseconds wait = answerWait);
    // Listens for later starts; false when the socket could not be made (then the application
    // still runs, only without the hand-over). A socket file is taken over only when nothing
    // accepts a connection on it.
    bool listen();

Q_SIGNALS:
    // A later start asked to be shown, with the activation token it was started with (or none).
    void showRequested(const QByteArray &activationToken);

private:
    bool somethingAccepts() const;

    QString m_path;
    QByteArray m_token;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
