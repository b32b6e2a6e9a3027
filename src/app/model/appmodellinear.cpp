// The Linear issues that the pull requests name.

#include "appmodel.h"

#include "background.h"
#include "linear.h"
#include "linearclient.h"
#include "settled.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <algorithm>

namespace {

// Plain functions, not coroutines: the background work gets its own copies.
QFuture<std::optional<QString>> lookUpKey(const LinearKeyStore::Discover &discover, bool keychain)
{
    return runInBackground([discover, keychain] { return discover(keychain); });
}

QFuture<void> storeKey(const LinearKeyStore::Save &save, const QString &key)
{
    return runInBackground([save, key] { save(key); });
}

QFuture<bool> askSaved(const LinearKeyStore::HasSaved &hasSaved)
{
    return runInBackground([hasSaved] { return hasSaved(); });
}

// An issue without priority (0) sorts after every priority.
qint64 urgency(const LinearIssue &issue)
{
    return issue.priority == 0 ? 5 : issue.priority;
}

}

// Gathers the keys from all listed pull requests, each once and in order of first sight: ABC-1,
// ABC-2, ABC-1 gives ABC-1, ABC-2. With no keys it returns before any key lookup or request.
QCoro::Task<> AppModel::loadLinearIssues()
{
    QStringList keys;
    QSet<QString> seen;
    for (const QList<PullRequest> *list : prLists()) {
        for (const PullRequest &pr : *list) {
            for (const QString &key : Linear::identifiers(pr)) {
                if (!seen.contains(key)) {
                    seen.insert(key);
                    keys.append(key);
                }
            }
        }
    }
    if (keys.isEmpty())
        co_return;
    const QPointer<AppModel> alive(this);
    if (!m_linearKeyRead) {
        // Set before the lookup, so that a load started meanwhile does not look again.
        m_linearKeyRead = true;
        co_await discoverLinearKey(m_linearEnabled);
        if (!alive)
            co_return;
    }
    // Also ends a load that started while another is still looking up the key; that other one goes
    // on to fetch.
    if (!m_linear)
        co_return;
    Settled<LinearIssueTable> issues = co_await settle(m_linear->issues(keys));
    if (!alive)
        co_return;
    // Issues loaded earlier stay on show beside the error.
    if (issues.failure) {
        setLinearError(issues.failure);
        co_return;
    }
    setLinearIssues(std::move(*issues.value));
    setLinearError(std::nullopt);
}

// Replaces the client by the outcome of the lookup. Finding no key drops the old client, which
// makes later loads stop before any request.
QCoro::Task<> AppModel::discoverLinearKey(bool keychain)
{
    const QPointer<AppModel> alive(this);
    const QFuture<std::optional<QString>> lookup = lookUpKey(m_environment.linearKeys.discover, keychain);
    const std::optional<QString> key = co_await lookup;
    if (!alive)
        co_return;
    if (key)
        m_linear = std::make_unique<LinearClient>(*key, m_environment.requestTimeout);
    else
        m_linear.reset();
}

QList<LinearIssue> AppModel::linearIssues(const PullRequest &pr) const
{
    QList<LinearIssue> issues;
    for (const QString &key : Linear::identifiers(pr)) {
        const auto found = m_linearIssues.constFind(key);
        if (found != m_linearIssues.cend())
            issues.append(*found);
    }
    // Priorities 0, 3, 1 rank as 5, 3, 1 and so come out as 1, 3, 0. The stable sort keeps issues
    // of equal priority in the order the pull request names them.
    std::stable_sort(issues.begin(), issues.end(),
        [](const LinearIssue &a, const LinearIssue &b) { return urgency(a) < urgency(b); });
    return issues;
}

// Saves first and then looks the key up again, so the client is built from what discovery finds
// and not from the argument.
QCoro::Task<> AppModel::setLinearKey(QString key)
{
    const QPointer<AppModel> alive(this);
    const QFuture<void> saving = storeKey(m_environment.linearKeys.save, key);
    std::optional<QString> failure;
    // An error thrown by the save on the worker thread is rethrown here by the await.
    try {
        co_await saving;
    } catch (const Error &error) {
        failure = error.description();
    }
    if (!alive)
        co_return;
    if (failure) {
        // The saved key stays as it was; the settings show why.
        setLinearError(failure);
        co_return;
    }
    co_await discoverLinearKey(true);
    if (!alive)
        co_return;
    // Keeps loadLinearIssues from repeating the lookup just done.
    m_linearKeyRead = true;
    // Emptied first because the load below leaves the table alone when it finds no client or
    // fails, and issues fetched with the previous key would remain.
    setLinearIssues({});
    setLinearError(std::nullopt);
    co_await loadLinearIssues();
}

// Without a hasSaved function the answer is false; otherwise the question is asked on a worker
// thread.
QCoro::Task<bool> AppModel::hasSavedLinearKey()
{
    if (!m_environment.linearKeys.hasSaved)
        co_return false;
    const QFuture<bool> asking = askSaved(m_environment.linearKeys.hasSaved);
    co_return co_await asking;
}
