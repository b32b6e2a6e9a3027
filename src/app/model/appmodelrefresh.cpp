// Start-up, the refresh and the automatic reviewer requests that follow it.

#include "appmodel.h"

#include "background.h"
#include "focusgroups.h"
#include "githubclient.h"
#include "githuberror.h"
#include "logging.h"
#include "observed.h"
#include "refreshrules.h"
#include "repofilter.h"
#include "settled.h"
#include "store.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <array>

namespace {

// What a dashboard's sections are made from besides the dashboard.
struct SectionInputs
{
    // The marks as they stood when the inputs were taken, not yet pruned.
    AppModel::ApprovalMarks approved;
    QSet<QString> pinned;
    // One saved order per section, indexed by the section's integer value, so the enum's values
    // must run from zero without gaps; a larger one makes at() throw.
    std::array<QStringList, EnumCases<FocusSection>::all.size()> orders;

    // Compares member by member, so that publish can tell whether marks, pins or orders changed
    // while the thread pool was working.
    bool operator==(const SectionInputs &) const = default;
};

// A fresh dashboard's pruned approval marks and its sections.
struct Sectioned
{
    AppModel::ApprovalMarks approved;
    FocusSections sections;

    // Runs on a pool thread, so it reads just its arguments and not the model.
    static Sectioned make(const Dashboard &fresh, const SectionInputs &inputs, Date now)
    {
        Sectioned made { RefreshRules::prunedApprovals(inputs.approved, fresh, now), {} };
        // The review queue is worked out from the pruned marks, so pruning has to come first.
        made.sections = FocusSections::build(fresh, RefreshRules::reviewQueue(fresh, made.approved), inputs.pinned,
            [&](FocusSection section) { return inputs.orders.at(int(section)); });
        return made;
    }
};

// Copies what the sections depend on out of the model. It is called once before the background
// work and once after, and the two copies are compared.
SectionInputs sectionInputs(const AppModel &model)
{
    SectionInputs inputs { model.approved(), model.pinned(), {} };
    for (const FocusSection section : EnumCases<FocusSection>::all)
        inputs.orders.at(int(section)) = model.settings()->focusOrder(section);
    return inputs;
}

}

// Shows the cache first, so that there is something to see before the network answers. The timer
// starts once the first refresh has ended, whether or not that refresh succeeded.
QCoro::Task<> AppModel::start()
{
    // The model can be destroyed while the coroutine is suspended. The pointer then turns null, so
    // it is checked after a co_await before any member is touched.
    const QPointer<AppModel> alive(this);
    co_await showCachedDashboard();
    if (!alive)
        co_return;
    const bool found = co_await findGitHubToken();
    if (!alive)
        co_return;
    // This path starts no timer. A later call of refresh looks for the token again by itself.
    if (!found) {
        setError(GitHubError::noToken().description());
        co_return;
    }
    co_await refresh();
    if (alive)
        startRefreshTimer();
}

QCoro::Task<> AppModel::showCachedDashboard()
{
    const QPointer<AppModel> alive(this);
    if (m_store) {
        std::optional<Store::CachedDashboard> cached = co_await m_store->dashboard();
        if (!alive)
            co_return;
        // A refresh may have finished while the cache was being read; its dashboard is newer and
        // must not be replaced by the cached one.
        if (cached && !m_dashboard) {
            setDashboard(std::move(cached->dashboard));
            setLastRefresh(cached->syncedAt);
            applyFocusOrder();
            selectDefault();
        }
    }
    // Reached without a store and with an empty cache too, so whoever waits for the signal is not
    // left waiting in those cases.
    m_hasReadCache = true;
    Q_EMIT cacheRead();
}

// False means either that no token was found or that the model is gone, so a caller has to check
// its own pointer before it touches the model.
QCoro::Task<bool> AppModel::findGitHubToken()
{
    const QPointer<AppModel> alive(this);
    const QFuture<std::optional<QString>> lookup = runInBackground(m_environment.discoverGitHubToken);
    const std::optional<QString> token = co_await lookup;
    if (!alive || !token)
        co_return false;
    // A lookup that overlapped another keeps the client already in use.
    if (!m_client)
        m_client = std::make_unique<GitHubClient>(*token, m_environment.githubOrigin, m_environment.requestTimeout);
    co_return true;
}

// Replaces a timer that already exists, so that a second start does not leave two running.
void AppModel::startRefreshTimer()
{
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_environment.refreshInterval);
    // The returned task is dropped, which is fine for a QCoro task: it starts at once and runs on
    // without being awaited. A tick during a running refresh ends at the m_isRefreshing check.
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(); });
    m_timer->start();
}

// Keeps an existing selection. With nothing to review and [A, B] in mine, it selects A.
void AppModel::selectDefault()
{
    if (m_selection || !m_dashboard)
        return;
    if (!m_dashboard->toReview.isEmpty())
        setSelection(m_dashboard->toReview.first().id);
    else if (!m_dashboard->mine.isEmpty())
        setSelection(m_dashboard->mine.first().id);
}

QCoro::Task<> AppModel::refresh()
{
    const QPointer<AppModel> alive(this);
    if (!m_client) {
        const bool found = co_await findGitHubToken();
        if (!alive || !found)
            co_return;
    }
    // Checked after the token lookup, because another refresh may have begun during that wait.
    // Nothing suspends between this check and setting the flag, so two refreshes cannot both get
    // through.
    if (m_isRefreshing)
        co_return;
    setIsRefreshing(true);
    const QStringList repos = RepoFilter::parse(m_settings->repos());
    Settled<Dashboard> fresh = co_await settle(m_client->dashboard(repos));
    if (!alive)
        co_return;
    // A failure leaves the previous dashboard and its sections in place and reports the error.
    if (fresh.failure) {
        setError(fresh.failure);
        setIsRefreshing(false);
        co_return;
    }
    // The flag stays set until publish ends, so a refresh asked for while the cache is saved or
    // reviewers are requested does not start.
    co_await publish(std::move(*fresh.value));
    if (alive)
        setIsRefreshing(false);
}

// Takes the dashboard by value, since a reference could dangle once the coroutine suspends.
QCoro::Task<> AppModel::publish(Dashboard fresh)
{
    const QPointer<AppModel> alive(this);
    // Needs the previous dashboard, so it must run before setDashboard replaces it.
    fresh = RefreshRules::carryOverMergeability(m_dashboard, std::move(fresh));
    // Stacking and sectioning a large dashboard run on the thread pool, from what they read
    // taken now; the result is swapped in only when none of that changed meanwhile.
    const SectionInputs inputs = sectionInputs(*this);
    // The pool's pruning and the fallback below use this same moment.
    const Date now = m_environment.now();
    const QFuture<Sectioned> sectioning
        = runInBackground([fresh, inputs, now] { return Sectioned::make(fresh, inputs, now); });
    Sectioned sectioned = co_await sectioning;
    if (!alive)
        co_return;
    setDashboard(fresh);
    // If the user pinned a pull request in the meantime, the finished sections would lack it, and
    // the finished marks could undo a new approval. In that case they are dropped and the current
    // marks are pruned instead.
    if (sectionInputs(*this) == inputs) {
        Observed::assign(this, m_approved, std::move(sectioned.approved), &AppModel::approvedChanged);
        setSections(std::move(sectioned.sections));
    } else {
        setApproved(RefreshRules::prunedApprovals(m_approved, fresh, now));
    }
    if (m_store) {
        try {
            co_await m_store->saveDashboard(fresh, m_environment.now());
        } catch (const Error &error) {
            // The cache only speeds up the next start.
            qCWarning(lcModel).noquote() << "Keeping the dashboard in the cache failed:" << error.description();
        }
        if (!alive)
            co_return;
    }
    QSet<QString> present;
    for (const QList<PullRequest> *list : prLists()) {
        for (const PullRequest &pr : *list)
            present.insert(pr.id);
    }
    const QList<FocusGroup> pruned = FocusGroups::pruned(m_groups, present);
    if (pruned != m_groups)
        setGroups(pruned);
    // Cleared before the reviewer requests, so that an error set by one of them stays visible
    // after the refresh.
    setError(std::nullopt);
    co_await loadLinearIssues();
    if (!alive)
        co_return;
    co_await autoRequestReviewers(fresh.mine);
    if (!alive)
        co_return;
    setLastRefresh(m_environment.now());
    selectDefault();
}

QCoro::Task<> AppModel::autoRequestReviewers(QList<PullRequest> mine)
{
    if (!m_client)
        co_return;
    const QPointer<AppModel> alive(this);
    // The list is settled before the loop, which changes m_autoRequested as it goes.
    const QList<ReviewerGroup::AutoRequest> pending
        = ReviewerGroup::autoRequests(m_reviewerGroups, mine, m_autoRequested);
    for (const ReviewerGroup::AutoRequest &item : pending) {
        // Remembered before sending, so that it is never requested automatically again.
        QSet<QString> done = m_autoRequested;
        done.insert(item.pr.id);
        setAutoRequested(std::move(done));
        const Settled<void> sent = co_await settle(m_client->requestReviewers(item.pr, item.request));
        if (!alive)
            co_return;
        // One failed request does not stop the others. Its id stays remembered, so later refreshes
        // do not repeat it.
        if (sent.failure) {
            setError(QStringLiteral("Couldn't request reviewers on ") + item.pr.name() + u'#'
                + QString::number(item.pr.number) + QStringLiteral(": ") + *sent.failure);
            continue;
        }
        // Puts the new reviewers into the model's own copy, so they show without another refresh.
        const QStringList entries = requestedEntries(item.pr, item.request);
        update(item.pr.id, [&](PullRequest &pr) { pr.requestedReviewers = entries; });
    }
}
