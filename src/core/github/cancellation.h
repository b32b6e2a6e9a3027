#pragma once

#include <QPointer>

#include <memory>

class QNetworkReply;

// Lets one task stop the requests of another, since a coroutine cannot be cancelled from
// outside: cancel() aborts the request in flight, and every later request of that task fails
// at once with NetworkError::cancelled(). Copies share one state; a default value is never
// cancelled by anyone else.
class Cancellation
{
public:
    Cancellation();

    void cancel() const;
    bool isCancelled() const;

    // The transport keeps the request in flight here, so that cancel() can abort it.
    void track(QNetworkReply *reply) const;

private:
    struct State
    {
        bool cancelled = false;
        QPointer<QNetworkReply> reply;
    };
    std::shared_ptr<State> m_state;
};
