#pragma once

#include "harness.h"
#include "launchresult.h"
#include "pullrequest.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Agent {

// Starts the agent's tool with the prompt and watches its output until it prints its link,
// ends, or the agent's wait has passed (`wait` overrides it); then returns while the tool
// runs on. Nothing ever stops the tool. `session` is the thread or session linked in the pull
// request's description; the title names a new Amp thread. Throws AgentError, or a
// MessageError with the system's text when the tool cannot be started. Call it on a thread
// with an event loop (the main thread).
QCoro::Task<LaunchResult> run(Harness harness, std::optional<QUrl> session, PullRequest pr, QString prompt,
    QString title, std::optional<std::chrono::milliseconds> wait = std::nullopt);

}
