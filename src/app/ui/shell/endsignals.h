#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a session's end), SIGINT and SIGHUP as a request to quit: the signal-safe handler
// writes a byte to a socket pair, and its other end, watched on the main thread, announces
// `received`. The application then ends as Quit ends it, its writes finished and its lock
// released. One per process; the handlers return to the defaults as it goes.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

    // Whether one of the signals has come (and `received` been announced).
    bool hasReceived() const { return m_received; }

Q_SIGNALS:
    void received();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
};
