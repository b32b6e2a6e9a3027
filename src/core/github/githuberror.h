#pragma once

#include "error.h"

#include <QString>

// What GitHub refused: an HTTP status with GitHub's message, a GraphQL reply without data,
// or no token to ask with.
class GitHubError : public Error
{
public:
    enum class Kind { http, graphQL, noToken };

    static GitHubError http(int status, QString message);
    static GitHubError graphQL(QString message);
    static GitHubError noToken();

    Kind kind() const { return m_kind; }
    // The HTTP status of an `http` error (0 when the reply was not an HTTP reply).
    int status() const { return m_status; }
    const QString &message() const { return m_message; }

    QString description() const override;

private:
    GitHubError(Kind kind, int status, QString message);

    Kind m_kind;
    int m_status;
    QString m_message;
};
