#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Nimbrel per user: the first start listens on a local socket in the user's runtime folder
// (reachable by that user only); a later start hands over to it, which then shows its window.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The socket's path for this user: "nimbrel.sock" in the runtime folder.
    static QString socketPath();

    explicit SingleInstance(QString path = socketPath(), QObject *parent = nullptr);

    // Asks a running instance to show itself; true when one answered, and this one should end.
    bool handOver();
    // Listens for later starts; false when the socket could not be made (then the application
    // still runs, only without the hand-over).
    bool listen();

Q_SIGNALS:
    // A later start asked to be shown.
    void showRequested();

private:
    QString m_path;
    QLocalServer *m_server = nullptr;
};
