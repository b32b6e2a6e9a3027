/*
 * Each setter returns early on an equal value and stores before it emits, so a slot reads the new
 * value and can write it back without a loop.
 */
#include "composerstate.h"

void ComposerState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void ComposerState::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void ComposerState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// Going through the setters means that only the fields that really change notify, one after
// another.
void ComposerState::reset()
{
    setText({});
    setError(std::nullopt);
    setBusy(false);
}
