// Hand-offs to the coding agent: agent actions, the user's drafts and single comments.

#include "appmodel.h"

#include "claudecode.h"
#include "launch.h"
#include "prompts.h"
#include "settled.h"

#include <QPointer>

namespace {

// "<name>#<number>", as run titles name a pull request.
QString reference(const PullRequest &pr)
{
    return pr.name() + u'#' + QString::number(pr.number);
}

}

// With agentForMine the viewer must be known: until a dashboard has loaded, the answer is false
// even for the user's own pull requests.
bool AppModel::commentsGoToAgent(const PullRequest &pr, CommentDestination destination) const
{
    switch (destination) {
    case CommentDestination::github:
        return false;
    case CommentDestination::agentForMine:
        return m_dashboard && m_dashboard->viewer == pr.author;
    case CommentDestination::agent:
        return true;
    }
    Q_UNREACHABLE();
}

// Drops the returned task, and the coroutine runs on without it. That works because runAgentTask
// takes its arguments by value, so the references here may end first.
void AppModel::runAgent(Agent::Action action, const PullRequest &pr, const QString &extra)
{
    runAgentTask(action, pr, extra);
}

QCoro::Task<> AppModel::runAgentTask(Agent::Action action, PullRequest pr, QString extra)
{
    // The outcome shows in the run; the failure text has no caller to go to.
    co_await send(Agent::prompt(action, pr, extra), Agent::title(action) + QStringLiteral(": ") + reference(pr), pr);
}

// Returns the failure text, or nothing on success. The drafts are cleared only on success, so a
// failed hand-off can be repeated with the same ones.
QCoro::Task<std::optional<QString>> AppModel::sendDraftsToAgent(PullRequest pr, QString summary)
{
    const QPointer<PRDetail> detail = this->detail(pr);
    const QList<DraftComment> sent = detail->drafts();
    const std::optional<QString> failure = co_await send(
        Agent::reviewPrompt(pr, sent, summary), QStringLiteral("Review feedback: ") + reference(pr), pr);
    if (!failure && detail) {
        // Drafts added while the hand-off was on its way stay.
        QList<DraftComment> remaining = detail->drafts();
        remaining.removeIf([&](const DraftComment &draft) { return sent.contains(draft); });
        detail->setDrafts(std::move(remaining));
    }
    co_return failure;
}

// Reports failure by throwing, unlike sendDraftsToAgent, and leaves the detail's list of drafts
// alone.
QCoro::Task<> AppModel::sendCommentToAgent(DraftComment draft, PullRequest pr)
{
    const QList<DraftComment> drafts { draft };
    QString prompt = Agent::reviewPrompt(pr, drafts, QString());
    const std::optional<QString> failure
        = co_await send(std::move(prompt), QStringLiteral("Review comment: ") + reference(pr), pr);
    if (failure)
        throw AgentSendError(*failure);
}

// Shows a running AgentRun first, hands the prompt over, then writes the outcome into that run.
// The caller gets the failure text, or nothing if the hand-off worked.
QCoro::Task<std::optional<QString>> AppModel::send(QString prompt, QString title, PullRequest pr)
{
    const QPointer<AppModel> alive(this);
    // Copied once, so a change of m_harness during the launch cannot mix two harnesses in one run.
    const Harness harness = m_harness;
    const std::optional<QUrl> session = Harnesses::linkedSession(harness, pr.body);
    const QUuid runID = QUuid::createUuid();
    setAgentRun(AgentRun { runID, harness, title, pr.id, AgentRun::State::running() });

    AgentRun::State state;
    // Claude Code without a session linked in the description opens a web page; every other case
    // goes through Agent::run.
    if (harness == Harness::claudeCode && !session) {
        // No browser to open the page in is a failed hand-off: the caller keeps its drafts.
        const QUrl page = ClaudeCode::newSessionURL(pr.repo, prompt);
        const bool opened = m_environment.openUrl && m_environment.openUrl(page);
        state = opened
            ? AgentRun::State::opened()
            : AgentRun::State::failed(QStringLiteral("Couldn't open the Claude Code web page in a browser."));
    } else {
        const Settled<Agent::LaunchResult> launch
            = co_await settle(Agent::run(harness, session, pr, prompt, title, m_environment.agentLaunchWait));
        if (!alive)
            co_return launch.failure;
        // A launch can fail in two ways: it threw, or it returned a result that failureText
        // rejects. The first is tested first because launch.value is read only when nothing was
        // thrown.
        const std::optional<QString> failure
            = launch.failure ? launch.failure : Agent::failureText(harness, *launch.value);
        state = failure ? AgentRun::State::failed(*failure) : AgentRun::State::sent(launch.value->sessionURL);
    }

    // A newer send may have replaced the run. If B starts while A is launching, m_agentRun holds
    // B's id, so A's outcome is not written over it; A's caller still gets its result.
    if (m_agentRun && m_agentRun->id == runID) {
        AgentRun run = *m_agentRun;
        run.state = state;
        setAgentRun(std::move(run));
    }
    if (state.kind == AgentRun::State::Kind::failed)
        co_return state.message;
    co_return std::nullopt;
}
