/*
 * Sets up the application model, writes its observed members and sees its pending writes to disk.
 * The constructor copies the saved settings into members, opens the cache and only then begins the
 * start sequence. After that a change passes through a setter, which stores the value and signals
 * through `Observed`, and then, where the member needs it, saves the setting or rebuilds the focus
 * sections. `finishWrites` has to run before the process ends.
 */
#include "appmodel.h"

#include "completion.h"
#include "githubclient.h"
#include "linearclient.h"
#include "observed.h"
#include "settingswriter.h"
#include "store.h"

AppModel::AppModel(AppEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_settings(new AppSettings(this))
    , m_pinned(m_settings->pinned())
    , m_groups(m_settings->focusGroups())
    , m_reviewerGroups(m_settings->reviewerGroups())
    , m_autoRequested(m_settings->autoRequested())
    , m_linearEnabled(m_settings->linearEnabled())
    , m_harness(m_settings->harness())
{
    // Connected before the start sequence, so that a failed save during it is already shown.
    connect(m_settings, &AppSettings::saveErrorChanged, this, &AppModel::showSettingsSaveError);
    openCache();
    start();
}

AppModel::~AppModel()
{
    // The details go first, so that no load still running can reach the model's members.
    qDeleteAll(m_details);
}

// The order matters: `flush` first hands over setting changes that are still held back, and
// `waitForWrites` then waits for them. The other way round, those changes could miss the wait.
void AppModel::finishWrites()
{
    if (m_store)
        m_store->finish();
    m_settings->flush();
    SettingsWriter::waitForWrites();
}

void AppModel::openCache()
{
    // `m_store` then stays null, as it does when opening fails, so code that uses it must test it
    // first.
    if (m_environment.cachePath.isEmpty())
        return;
    Store::createFolder(m_environment.cachePath);
    try {
        m_store = Store::open(m_environment.cachePath);
    } catch (const Error &) {
        // Without a cache the model works from the network alone.
    }
}

// Takes back only a message that this method put up. If a save fails with "A" and a refresh then
// reports "B", the next successful save finds "B" in `m_error`, which differs from the remembered
// "A", and leaves it.
void AppModel::showSettingsSaveError()
{
    const std::optional<QString> &failure = m_settings->saveError();
    if (failure)
        setError(*failure);
    else if (m_error == m_shownSaveError)
        setError(std::nullopt);
    // Updated last, because the comparison above needs the previous failure.
    m_shownSaveError = failure;
}

// The pointers lead into `m_dashboard` and hold only until it is replaced, so they must not be
// kept across a suspension. The empty list is static so that it outlives the call.
std::array<const QList<PullRequest> *, 2> AppModel::prLists() const
{
    static const QList<PullRequest> none;
    if (!m_dashboard)
        return { &none, &none };
    return { &m_dashboard->toReview, &m_dashboard->mine };
}

void AppModel::setGroups(QList<FocusGroup> groups)
{
    Observed::assign(this, m_groups, std::move(groups), &AppModel::groupsChanged);
    // Saves the member, since the argument has been moved from. This holds for the other setters
    // that save as well.
    m_settings->setFocusGroups(m_groups);
}

void AppModel::setReviewerGroups(QList<ReviewerGroup> groups)
{
    Observed::assign(this, m_reviewerGroups, std::move(groups), &AppModel::reviewerGroupsChanged);
    m_settings->setReviewerGroups(m_reviewerGroups);
}

void AppModel::setSelection(std::optional<QString> selection)
{
    Observed::assign(this, m_selection, std::move(selection), &AppModel::selectionChanged);
}

void AppModel::setAgentRun(std::optional<AgentRun> run)
{
    Observed::assignAlways(this, m_agentRun, std::move(run), &AppModel::agentRunChanged);
}

void AppModel::setShortcutRequest(std::optional<ShortcutRequest> request)
{
    Observed::assign(this, m_shortcutRequest, std::move(request), &AppModel::shortcutRequestChanged);
}

// Starts Linear afresh even when the value stays the same: the client, the issues and the error
// go, and clearing `m_linearKeyRead` lets the key be looked up again. The load comes last so that
// it begins from this empty state; it is not awaited.
void AppModel::setLinearEnabled(bool enabled)
{
    Observed::assign(this, m_linearEnabled, enabled, &AppModel::linearEnabledChanged);
    m_settings->setLinearEnabled(m_linearEnabled);
    m_linear.reset();
    m_linearKeyRead = false;
    setLinearIssues({});
    setLinearError(std::nullopt);
    loadLinearIssues();
}

void AppModel::setHarness(Harness harness)
{
    Observed::assign(this, m_harness, harness, &AppModel::harnessChanged);
    m_settings->setHarness(m_harness);
}

void AppModel::setDashboard(std::optional<Dashboard> dashboard)
{
    Observed::assignAlways(this, m_dashboard, std::move(dashboard), &AppModel::dashboardChanged);
}

// Six separate writes, so only lists that differ signal. A slot called for the pinned stacks can
// still see the old lists of the sections written after them.
void AppModel::setSections(FocusSections sections)
{
    Observed::assign(this, m_sections.pinned, std::move(sections.pinned), &AppModel::pinnedStacksChanged);
    Observed::assign(this, m_sections.review, std::move(sections.review), &AppModel::reviewStacksChanged);
    Observed::assign(this, m_sections.approved, std::move(sections.approved), &AppModel::approvedStacksChanged);
    Observed::assign(this, m_sections.waiting, std::move(sections.waiting), &AppModel::waitingStacksChanged);
    Observed::assign(this, m_sections.unassigned, std::move(sections.unassigned), &AppModel::unassignedStacksChanged);
    Observed::assign(this, m_sections.mine, std::move(sections.mine), &AppModel::myStacksChanged);
}

// The new pins must be in place before the sections are rebuilt from them, so `pinnedChanged` goes
// out while the sections still show the old pins.
void AppModel::replacePinned(QSet<QString> pinned)
{
    Observed::assign(this, m_pinned, std::move(pinned), &AppModel::pinnedChanged);
    m_settings->setPinned(m_pinned);
    applyFocusOrder();
}

// No property exposes these ids, so there is no signal to send.
void AppModel::setAutoRequested(QSet<QString> ids)
{
    m_autoRequested = std::move(ids);
    m_settings->setAutoRequested(m_autoRequested);
}

void AppModel::setError(std::optional<QString> error)
{
    Observed::assign(this, m_error, std::move(error), &AppModel::errorChanged);
}

void AppModel::setIsRefreshing(bool refreshing)
{
    Observed::assign(this, m_isRefreshing, refreshing, &AppModel::isRefreshingChanged);
}

void AppModel::setLastRefresh(std::optional<Date> date)
{
    Observed::assign(this, m_lastRefresh, std::move(date), &AppModel::lastRefreshChanged);
}

// The marks are not saved to the settings. The rebuild follows because they decide which pull
// requests the review list leaves out.
void AppModel::setApproved(ApprovalMarks marks)
{
    Observed::assign(this, m_approved, std::move(marks), &AppModel::approvedChanged);
    applyFocusOrder();
}

void AppModel::setLinearIssues(LinearIssueTable issues)
{
    Observed::assign(this, m_linearIssues, std::move(issues), &AppModel::linearIssuesChanged);
}

void AppModel::setLinearError(std::optional<QString> error)
{
    Observed::assign(this, m_linearError, std::move(error), &AppModel::linearErrorChanged);
}
