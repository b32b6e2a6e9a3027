/*
 * Keeps the flag and the tracked reply in one shared state, so cancel() on one copy aborts a reply
 * that another copy tracked.
 */
#include "cancellation.h"

#include <QNetworkReply>

Cancellation::Cancellation()
    : m_state(std::make_shared<State>())
{ }

void Cancellation::cancel() const
{
    // Set before abort(), which can emit the reply's finished signal, so that a handler already
    // sees the flag.
    m_state->cancelled = true;
    if (m_state->reply)
        m_state->reply->abort();
}

bool Cancellation::isCancelled() const
{
    return m_state->cancelled;
}

void Cancellation::track(QNetworkReply *reply) const
{
    m_state->reply = reply;
}
