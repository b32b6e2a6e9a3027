#pragma once

#include "error.h"

// A failure of Linear itself, or a key that cannot be sent to it.
class LinearError : public Error
{
public:
    enum class Kind {
        http, // a status outside 200 to 299, with Linear's message or the start of the body
        graphQL, // a successful status without data
        invalidKey, // a key holding a control character, which never goes into a header
    };

    static LinearError http(int status, QString text) { return LinearError(Kind::http, status, std::move(text)); }
    static LinearError graphQL(QString message) { return LinearError(Kind::graphQL, 0, std::move(message)); }
    static LinearError invalidKey() { return LinearError(Kind::invalidKey, 0, {}); }

    Kind kind() const { return m_kind; }
    // The HTTP status of an `http` failure; 0 for a reply without one.
    int status() const { return m_status; }
    // The message or body text of an `http` failure, the message of a `graphQL` one.
    const QString &text() const { return m_text; }

    QString description() const override;

private:
    LinearError(Kind kind, int status, QString text)
        : m_kind(kind)
        , m_status(status)
        , m_text(std::move(text))
    { }

    Kind m_kind;
    int m_status;
    QString m_text;
};
