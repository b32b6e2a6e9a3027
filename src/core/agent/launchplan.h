#pragma once

#include "harness.h"
#include "pullrequest.h"

#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Agent {

// Finds the agent's thread, session or task link in the tool's output.
using LinkFinder = std::optional<QUrl> (*)(QStringView output);

// What one launch of an agent's tool runs, and how its output is watched.
struct LaunchPlan
{
    QString toolName;
    // Separate arguments of the child process; no shell sees them.
    QStringList arguments;
    // How long the output is watched for the link.
    std::chrono::milliseconds wait;
    LinkFinder findLink = nullptr;
    // The existing thread or session the prompt goes to, if any.
    std::optional<QUrl> session;
};

// The plan for handing `prompt` to `harness` about `pr`. A given session is taken only when
// it is wholly a link of this agent (it comes from a description anyone can write); Claude
// Code without one throws AgentError::needsSession. The title names a new Amp thread.
LaunchPlan launchPlan(
    Harness harness, std::optional<QUrl> session, const PullRequest &pr, const QString &prompt, const QString &title);

}
