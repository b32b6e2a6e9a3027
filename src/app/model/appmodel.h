#pragma once

#include "agentaction.h"
#include "agentrun.h"
#include "appenvironment.h"
#include "appsettings.h"
#include "commentdestination.h"
#include "dashboard.h"
#include "focusgroup.h"
#include "focussection.h"
#include "focussections.h"
#include "harness.h"
#include "linearissue.h"
#include "prdetail.h"
#include "prstack.h"
#include "reviewenums.h"
#include "reviewergroup.h"
#include "shortcutrequest.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <array>

#include <functional>
#include <memory>
#include <optional>

class Completion;
class GitHubClient;
class LinearClient;
class Store;

// The one observable application state: the dashboard and the six focus sections built from
// it, pins, focus groups and reviewer groups, the refresh state and the model's message, the
// selection, the newest agent run, the pending keyboard command, the Linear issues and the
// chosen agent; with the per-pull-request details and every action that changes them.
//
// Every observed member is a property with one change signal, emitted only when a write
// changes the value (the dashboard and the agent run notify on every write). Work that
// belongs to a member (saving it, rebuilding the sections, resetting Linear) runs on every
// write. Everything runs on the main thread; asynchronous operations are coroutines on it.
class AppModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<Dashboard> dashboard READ dashboard NOTIFY dashboardChanged)
    Q_PROPERTY(QList<PRStack> pinnedStacks READ pinnedStacks NOTIFY pinnedStacksChanged)
    Q_PROPERTY(QList<PRStack> reviewStacks READ reviewStacks NOTIFY reviewStacksChanged)
    Q_PROPERTY(QList<PRStack> approvedStacks READ approvedStacks NOTIFY approvedStacksChanged)
    Q_PROPERTY(QList<PRStack> waitingStacks READ waitingStacks NOTIFY waitingStacksChanged)
    Q_PROPERTY(QList<PRStack> unassignedStacks READ unassignedStacks NOTIFY unassignedStacksChanged)
    Q_PROPERTY(QList<PRStack> myStacks READ myStacks NOTIFY myStacksChanged)
    Q_PROPERTY(QSet<QString> pinned READ pinned NOTIFY pinnedChanged)
    Q_PROPERTY(QList<FocusGroup> groups READ groups WRITE setGroups NOTIFY groupsChanged)
    Q_PROPERTY(
        QList<ReviewerGroup> reviewerGroups READ reviewerGroups WRITE setReviewerGroups NOTIFY reviewerGroupsChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(std::optional<Date> lastRefresh READ lastRefresh NOTIFY lastRefreshChanged)
    Q_PROPERTY(std::optional<QString> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(std::optional<AgentRun> agentRun READ agentRun WRITE setAgentRun NOTIFY agentRunChanged)
    Q_PROPERTY(std::optional<ShortcutRequest> shortcutRequest READ shortcutRequest WRITE setShortcutRequest NOTIFY
            shortcutRequestChanged)
    Q_PROPERTY(ApprovalMarks approved READ approved NOTIFY approvedChanged)
    Q_PROPERTY(LinearIssueTable linearIssues READ linearIssues NOTIFY linearIssuesChanged)
    Q_PROPERTY(std::optional<QString> linearError READ linearError NOTIFY linearErrorChanged)
    Q_PROPERTY(bool linearEnabled READ linearEnabled WRITE setLinearEnabled NOTIFY linearEnabledChanged)
    Q_PROPERTY(Harness harness READ harness WRITE setHarness NOTIFY harnessChanged)

public:
    // Pull-request id to the moment the user approved it here.
    using ApprovalMarks = QHash<QString, Date>;
    // Issue identifier to issue.
    using LinearIssueTable = QHash<QString, LinearIssue>;

    // Reads the settings, opens the cache and starts the start sequence: the cached dashboard
    // at once, then the GitHub token, a refresh and the refresh timer.
    explicit AppModel(AppEnvironment environment = AppEnvironment::standard(), QObject *parent = nullptr);
    ~AppModel() override;

    // Waits for the cache's and the settings' writes, those that wait for a moment included:
    // all that must reach the disk before the process ends.
    void finishWrites();

    AppSettings *settings() const { return m_settings; }
    // The current time by the model's clock.
    Date now() const { return m_environment.now(); }

    // Observed members.
    const std::optional<Dashboard> &dashboard() const { return m_dashboard; }
    const QList<PRStack> &pinnedStacks() const { return m_sections.pinned; }
    const QList<PRStack> &reviewStacks() const { return m_sections.review; }
    const QList<PRStack> &approvedStacks() const { return m_sections.approved; }
    const QList<PRStack> &waitingStacks() const { return m_sections.waiting; }
    const QList<PRStack> &unassignedStacks() const { return m_sections.unassigned; }
    const QList<PRStack> &myStacks() const { return m_sections.mine; }
    const QList<PRStack> &stacks(FocusSection section) const { return m_sections.section(section); }
    const QSet<QString> &pinned() const { return m_pinned; }
    const QList<FocusGroup> &groups() const { return m_groups; }
    void setGroups(QList<FocusGroup> groups);
    const QList<ReviewerGroup> &reviewerGroups() const { return m_reviewerGroups; }
    void setReviewerGroups(QList<ReviewerGroup> groups);
    const std::optional<QString> &error() const { return m_error; }
    bool isRefreshing() const { return m_isRefreshing; }
    // Whether the start-up read of the cached dashboard is over (shown, or nothing to show).
    bool hasReadCache() const { return m_hasReadCache; }
    const std::optional<Date> &lastRefresh() const { return m_lastRefresh; }
    const std::optional<QString> &selection() const { return m_selection; }
    void setSelection(std::optional<QString> selection);
    const std::optional<AgentRun> &agentRun() const { return m_agentRun; }
    void setAgentRun(std::optional<AgentRun> run);
    const std::optional<ShortcutRequest> &shortcutRequest() const { return m_shortcutRequest; }
    void setShortcutRequest(std::optional<ShortcutRequest> request);
    const ApprovalMarks &approved() const { return m_approved; }
    const LinearIssueTable &linearIssues() const { return m_linearIssues; }
    const std::optional<QString> &linearError() const { return m_linearError; }
    bool linearEnabled() const { return m_linearEnabled; }
    void setLinearEnabled(bool enabled);
    Harness harness() const { return m_harness; }
    void setHarness(Harness harness);

    // The dashboard's lists of pull requests awaiting review, then of the user's own, as it holds
    // them (nothing is copied); two empty lists without one.
    std::array<const QList<PullRequest> *, 2> prLists() const;

    // Start-up and refresh.
    // Searches GitHub for the dashboard and brings everything derived from it up to date.
    // Dropped when one is running; looks for the token first when there is no client.
    QCoro::Task<> refresh();

    // Focus sections, selection, pinning and groups.
    // The review list without the pull requests just approved here.
    QList<PullRequest> reviewQueue() const;
    // Rebuilds the six sections from the dashboard, the pins and the saved orders.
    void applyFocusOrder();
    // Pins (true) or unpins the whole stacks of the ids.
    void setPinned(const QSet<QString> &ids, bool pinned);
    // A new group "Group n" of the ids' whole stacks, taken out of every other group.
    void group(const QSet<QString> &ids);
    // Takes the ids' whole stacks out of every group; groups left empty go.
    void ungroup(const QSet<QString> &ids);
    // Moves the ids' whole stacks into the group `groupID` (out of all groups when none has it).
    void add(const QSet<QString> &ids, const QUuid &groupID);
    // The first group holding any pull request of the stack.
    std::optional<FocusGroup> groupOf(const PRStack &stack) const;
    // Saves the user's order of the section's pull requests, then rebuilds the sections.
    void setFocusOrder(FocusSection section, const QStringList &ids);
    // Forgets the saved order of each section, then rebuilds the sections.
    void resetOrder(const QList<FocusSection> &sections);
    // The sections whose lists show the pull request, in section order.
    QList<FocusSection> focusSections(const QString &prID) const;
    // The pull request with that id on the dashboard.
    std::optional<PullRequest> pr(const std::optional<QString> &id) const;
    // The stack of several pull requests (under Pinned, Mine or Review) that holds the pull request.
    std::optional<PRStack> stackContaining(const PullRequest &pr) const;
    // Selects the pull request, when one is given, and brings the review window to the front.
    void showReviewWindow(const std::optional<PullRequest> &pr);
    // Whether the keyboard command can act on the selected pull request.
    bool canPerform(PRShortcut shortcut) const;

    // Linear issues.
    // Looks up the Linear issues that the pull requests name.
    QCoro::Task<> loadLinearIssues();
    // The pull request's Linear issues, most urgent first.
    QList<LinearIssue> linearIssues(const PullRequest &pr) const;
    // Saves the key typed in the settings and looks the issues up again with it.
    QCoro::Task<> setLinearKey(QString key);
    // Whether a Linear key is saved in the keychain; asks it on a background thread.
    QCoro::Task<bool> hasSavedLinearKey();

    // Pull-request details.
    // The detail object of the pull request, made on first use and kept.
    PRDetail *detail(const PullRequest &pr);
    // Diff, comments and checks: from the cache at once, then from GitHub. A load supersedes
    // every earlier load of the same pull request, which then writes nothing more.
    QCoro::Task<> loadDetail(PullRequest pr, bool force);
    // The rendered description, from the cache or GitHub; one load per pull request at a time.
    QCoro::Task<> loadDescription(PullRequest pr);

    // Pull-request actions. All but close() raise their failure to the caller.
    QCoro::Task<> requestReviewers(QStringList reviewers, PullRequest pr);
    QCoro::Task<> removeReviewer(QString reviewer, PullRequest pr);
    // The reviewer groups that cover the pull request.
    QList<ReviewerGroup> reviewerGroups(const PullRequest &pr) const;
    // Closes the pull requests one after the other; failures go to the model's message.
    QCoro::Task<> close(QList<PullRequest> prs);
    QCoro::Task<> submitReview(PullRequest pr, ReviewEvent event, QString body);
    QCoro::Task<> merge(PullRequest pr, MergeMethod method);
    // GitHub's rendering of a description text, for the editor's preview; nothing is kept.
    QCoro::Task<QString> renderDescription(QString text, PullRequest pr);
    QCoro::Task<> saveDescription(QString text, PullRequest pr);
    QCoro::Task<> postComment(DraftComment draft, PullRequest pr);
    QCoro::Task<> postReply(QString text, qint64 commentID, PullRequest pr);

    // Agent runs.
    // Whether review comments on the pull request go to the coding agent.
    bool commentsGoToAgent(const PullRequest &pr, CommentDestination destination) const;
    // Hands an action to the agent; the outcome shows only in the run.
    void runAgent(Agent::Action action, const PullRequest &pr, const QString &extra);
    // Hands the pull request's drafts to the agent; the failure text, or nothing on success
    // (when the drafts that went are cleared).
    QCoro::Task<std::optional<QString>> sendDraftsToAgent(PullRequest pr, QString summary);
    // Hands one comment to the agent; throws AgentSendError on failure.
    QCoro::Task<> sendCommentToAgent(DraftComment draft, PullRequest pr);

Q_SIGNALS:
    void dashboardChanged();
    void pinnedStacksChanged();
    void reviewStacksChanged();
    void approvedStacksChanged();
    void waitingStacksChanged();
    void unassignedStacksChanged();
    void myStacksChanged();
    void pinnedChanged();
    void groupsChanged();
    void reviewerGroupsChanged();
    void errorChanged();
    void isRefreshingChanged();
    void lastRefreshChanged();
    void selectionChanged();
    void agentRunChanged();
    void shortcutRequestChanged();
    void approvedChanged();
    void linearIssuesChanged();
    void linearErrorChanged();
    void linearEnabledChanged();
    void harnessChanged();
    // The start-up read of the cached dashboard is over; once.
    void cacheRead();

private:
    // Writes of the members that only the model's operations make.
    void setDashboard(std::optional<Dashboard> dashboard);
    void setSections(FocusSections sections);
    void replacePinned(QSet<QString> pinned);
    void setAutoRequested(QSet<QString> ids);
    void setError(std::optional<QString> error);
    void setIsRefreshing(bool refreshing);
    void setLastRefresh(std::optional<Date> date);
    void setApproved(ApprovalMarks marks);
    void setLinearIssues(LinearIssueTable issues);
    void setLinearError(std::optional<QString> error);

    // Shows a settings file that could not be written as the model's message, and takes the
    // message back once a later write succeeds.
    void showSettingsSaveError();

    // Start-up and refresh.
    void openCache();
    QCoro::Task<> start();
    QCoro::Task<> showCachedDashboard();
    // Looks for the GitHub token on a background thread; makes the client when found.
    QCoro::Task<bool> findGitHubToken();
    void startRefreshTimer();
    void selectDefault();
    // Applies a successful search.
    QCoro::Task<> publish(Dashboard fresh);
    QCoro::Task<> autoRequestReviewers(QList<PullRequest> mine);
    // The entries an accepted request adds to a pull request's requested reviewers: the
    // logins, then "owner/slug" for each team.
    static QStringList requestedEntries(const PullRequest &pr, const ReviewerRequest &request);

    // Focus sections.
    QSet<QString> wholeStacks(const QSet<QString> &ids) const;

    // Linear issues.
    // Looks for the Linear key on a background thread and makes the client (or drops it).
    QCoro::Task<> discoverLinearKey(bool keychain);

    // Pull-request details.
    // Shows the cached diff and comments when they belong to the head commit; `onScreen`
    // receives the diff text shown.
    QCoro::Task<> showCachedDiff(
        PRDetail *detail, PullRequest pr, quint64 generation, std::optional<QByteArray> *onScreen);
    QCoro::Task<> runDescriptionLoad(PullRequest pr);

    // Pull-request actions.
    // The GitHub client; throws the no-token error without one.
    GitHubClient requireClient() const;
    // Awaits a write to GitHub. When its connection broke off after the request went out, the
    // write may have been carried out: the dashboard and the pull request are refreshed first,
    // then the write fails with a text saying that the `change` may have reached GitHub, so
    // that the user looks before sending it again.
    template<class T>
    QCoro::Task<T> sentOnce(QCoro::Task<T> sending, QString change, PullRequest pr);
    QCoro::Task<> refreshAfterUncertainWrite(PullRequest pr);
    // Applies a change to every copy of one pull request on the dashboard, then rebuilds.
    void update(const QString &prID, const std::function<void(PullRequest &)> &change);
    void removeFromDashboard(const QString &prID);
    QCoro::Task<> addComment(ReviewComment comment, PullRequest pr);

    // Agent runs.
    QCoro::Task<> runAgentTask(Agent::Action action, PullRequest pr, QString extra);
    // Records a new run, hands the prompt over and records the outcome; the failure text.
    QCoro::Task<std::optional<QString>> send(QString prompt, QString title, PullRequest pr);

    const AppEnvironment m_environment;
    AppSettings *const m_settings;

    std::optional<Dashboard> m_dashboard;
    FocusSections m_sections;
    QSet<QString> m_pinned;
    QList<FocusGroup> m_groups;
    QList<ReviewerGroup> m_reviewerGroups;
    QSet<QString> m_autoRequested;
    std::optional<QString> m_error;
    std::optional<QString> m_shownSaveError;
    bool m_isRefreshing = false;
    bool m_hasReadCache = false;
    std::optional<Date> m_lastRefresh;
    std::optional<QString> m_selection;
    std::optional<AgentRun> m_agentRun;
    std::optional<ShortcutRequest> m_shortcutRequest;
    ApprovalMarks m_approved;
    LinearIssueTable m_linearIssues;
    std::optional<QString> m_linearError;
    bool m_linearEnabled = false;
    Harness m_harness = Harness::amp;

    QHash<QString, PRDetail *> m_details;
    QHash<QString, std::shared_ptr<Completion>> m_descriptionLoads;
    std::unique_ptr<GitHubClient> m_client;
    std::unique_ptr<LinearClient> m_linear;
    bool m_linearKeyRead = false;
    std::unique_ptr<Store> m_store;
    QTimer *m_timer = nullptr;
};
