#pragma once

#include "error.h"
#include "harness.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One hand-off of review comments or of an agent action to a coding agent. It has no
// equality of its own: every write of the model's current run notifies.
struct AgentRun
{
    // How far the hand-off got.
    struct State
    {
        enum class Kind {
            sent, // the tool was launched and did not fail while it was watched
            failed, // the hand-off failed; `message` is shown to the user
            running, // no outcome yet
            opened, // the Claude Code web page was opened with the prompt filled in
        };

        Kind kind = Kind::running;
        std::optional<QUrl> sessionURL; // for sent: the agent's thread, session or task, when known
        QString message; // for failed

        static State sent(std::optional<QUrl> sessionURL) { return State { Kind::sent, std::move(sessionURL), {} }; }
        static State failed(QString message) { return State { Kind::failed, std::nullopt, std::move(message) }; }
        static State running() { return State {}; }
        static State opened() { return State { Kind::opened, std::nullopt, {} }; }
    };

    QUuid id;
    Harness harness = Harness::amp;
    QString title;
    QString prID;
    State state;
};

// A hand-off of one comment that failed; the text is the run's failure message.
class AgentSendError : public Error
{
public:
    explicit AgentSendError(QString message)
        : message(std::move(message))
    { }
    QString description() const override { return message; }

    QString message;
};
