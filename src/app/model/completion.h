#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

// A one-time event that any number of coroutines can wait for. Waiters keep it alive
// (hold it by shared pointer) while they wait.
class Completion : public QObject
{
    Q_OBJECT

public:
    void finish()
    {
        m_done = true;
        Q_EMIT finished();
    }

    // Returns at once when the event has happened already.
    QCoro::Task<> wait()
    {
        if (!m_done)
            co_await qCoro(this, &Completion::finished);
    }

Q_SIGNALS:
    void finished();

private:
    bool m_done = false;
};
