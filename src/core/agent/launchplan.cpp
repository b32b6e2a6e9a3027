/*
 * Chooses the tool, arguments, wait and link finder for one launch, after first dropping a session
 * that does not belong to the harness.
 */
#include "launchplan.h"

#include "agenterror.h"
#include "amp.h"
#include "claudecode.h"
#include "codex.h"

namespace Agent {

using namespace std::chrono_literals;

LaunchPlan launchPlan(
    Harness harness, std::optional<QUrl> session, const PullRequest &pr, const QString &prompt, const QString &title)
{
    // From here on the session is empty or a link of this harness. Another agent's link counts as
    // none: Amp then starts a new thread in the repository, and Claude Code throws.
    if (session && !Harnesses::isSessionLink(harness, *session))
        session.reset();
    switch (harness) {
    case Harness::amp: {
        const Amp::Target target
            = session ? Amp::Target(Amp::ThreadTarget { *session }) : Amp::Target(Amp::NewThreadTarget { pr.repo });
        return { QStringLiteral("amp"), Amp::cliArguments(target, prompt, title), 8s, &Amp::findThread, session };
    }
    case Harness::claudeCode:
        if (!session)
            throw AgentError::needsSession();
        return { QStringLiteral("claude"), ClaudeCode::cliArguments(*session, prompt), 30s, &ClaudeCode::sessionURL,
            session };
    case Harness::codex:
        break;
    }
    return { QStringLiteral("codex"), Codex::cliArguments(pr.repo, pr.headRef, prompt), 30s, &Codex::taskURL, session };
}

}
