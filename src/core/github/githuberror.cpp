/*
 * Builds the three kinds of refusal through named factories and words each one for display. The
 * constructor is private, so only an http error can carry a status other than 0.
 */
#include "githuberror.h"

GitHubError::GitHubError(Kind kind, int status, QString message)
    : m_kind(kind)
    , m_status(status)
    , m_message(std::move(message))
{ }

GitHubError GitHubError::http(int status, QString message)
{
    return GitHubError(Kind::http, status, std::move(message));
}

GitHubError GitHubError::graphQL(QString message)
{
    return GitHubError(Kind::graphQL, 0, std::move(message));
}

GitHubError GitHubError::noToken()
{
    return GitHubError(Kind::noToken, 0, {});
}

QString GitHubError::description() const
{
    switch (m_kind) {
    case Kind::http:
        return u"GitHub returned " + QString::number(m_status) + u": " + m_message;
    case Kind::graphQL:
        return u"GitHub: " + m_message;
    case Kind::noToken:
        // Leaves the switch for the return below, so that the function ends in a value.
        break;
    }
    return QStringLiteral("No GitHub token. Run `gh auth login`, or set GH_TOKEN, then refresh.");
}
