// The per-pull-request details and their loads: diff, comments and checks; the description.

#include "appmodel.h"

#include "background.h"
#include "completion.h"
#include "diffparser.h"
#include "githubclient.h"
#include "logging.h"
#include "settled.h"
#include "store.h"
#include "takeresult.h"

#include <QPointer>

namespace {

// The files of a diff, parsed on a worker thread. Files equal to those on show come back as the
// list on show itself, so that telling them apart on the main thread takes no time, and the
// duplicate is freed on the worker. A plain function, not a coroutine: the background work gets
// its own copies.
QFuture<QList<DiffFile>> parseInBackground(QByteArray diff, QList<DiffFile> shown)
{
    return runInBackground([diff = std::move(diff), shown = std::move(shown)] {
        QList<DiffFile> files = DiffParser::parse(diff);
        return files == shown ? shown : files;
    });
}

// Frees a diff, as bytes or parsed, on a worker thread: a large one takes milliseconds to free.
template<class Diff>
void releaseInBackground(Diff diff)
{
    runInBackground([diff = std::move(diff)]() mutable { Diff released = std::move(diff); });
}

}

PRDetail *AppModel::detail(const PullRequest &pr)
{
    PRDetail *&detail = m_details[pr.id];
    if (!detail)
        detail = new PRDetail(pr.id, m_settings, this);
    return detail;
}

QCoro::Task<> AppModel::loadDetail(PullRequest pr, bool force)
{
    const QPointer<PRDetail> detail = this->detail(pr);
    if (!force && detail->loadedSha() == pr.headSha && !detail->error())
        co_return;
    const quint64 generation = detail->beginLoad();
    // A load superseded by a newer one, or abandoned by its view, writes nothing more.
    const auto current = [&] { return detail && detail->isCurrentLoad(generation); };

    std::optional<QByteArray> onScreen;
    if (detail->files().isEmpty() && m_store) {
        co_await showCachedDiff(detail, pr, generation, &onScreen);
        if (!current())
            co_return;
    }
    if (!m_client)
        co_return;
    detail->setLoading(true);
    detail->setError(std::nullopt);

    // The three fetches run at once; each is awaited on every path.
    auto checks = settle(m_client->checks(pr));
    auto diff = settle(m_client->diff(pr));
    auto comments = settle(m_client->reviewComments(pr));

    Settled<QByteArray> diffText = co_await std::move(diff);
    if (current() && !diffText.value)
        detail->setError(diffText.failure);
    if (current() && diffText.value && diffText.value != onScreen) {
        QList<DiffFile> files = co_await takeResult(parseInBackground(*diffText.value, detail->files()));
        if (current())
            files = detail->replaceFiles(std::move(files));
        releaseInBackground(std::move(files));
    }

    const Settled<QList<ReviewComment>> fetchedComments = co_await std::move(comments);
    if (current() && diffText.value) {
        if (!fetchedComments.value) {
            detail->setError(fetchedComments.failure);
        } else {
            if (*fetchedComments.value != detail->comments())
                detail->setComments(*fetchedComments.value);
            detail->setLoadedSha(pr.headSha);
            if (m_store) {
                try {
                    co_await m_store->saveDiff(pr.id, pr.headSha, *diffText.value, *fetchedComments.value);
                } catch (const Error &error) {
                    // The next visit simply finds no cached copy.
                    qCWarning(lcModel).noquote() << "Keeping the diff in the cache failed:" << error.description();
                }
            }
        }
    }
    releaseInBackground(std::move(diffText.value));
    releaseInBackground(std::move(onScreen));

    const Settled<CheckSummary> fetchedChecks = co_await std::move(checks);
    if (!current())
        co_return;
    detail->setChecks(fetchedChecks.value);
    detail->setLoading(false);
}

QCoro::Task<> AppModel::showCachedDiff(
    PRDetail *detailObject, PullRequest pr, quint64 generation, std::optional<QByteArray> *onScreen)
{
    const QPointer<PRDetail> detail = detailObject;
    const std::optional<Store::Detail> cached = co_await m_store->detail(pr.id);
    if (!detail || !detail->isCurrentLoad(generation) || !cached || cached->headSha != pr.headSha || !cached->diff)
        co_return;
    QList<DiffFile> files = co_await takeResult(parseInBackground(*cached->diff, detail->files()));
    if (!detail || !detail->isCurrentLoad(generation)) {
        releaseInBackground(std::move(files));
        co_return;
    }
    releaseInBackground(detail->replaceFiles(std::move(files)));
    detail->setComments(cached->comments.value_or(QList<ReviewComment>()));
    *onScreen = *cached->diff;
}

QCoro::Task<> AppModel::loadDescription(PullRequest pr)
{
    const QPointer<PRDetail> detail = this->detail(pr);
    const auto rendered = [&] { return !detail || detail->descriptionSource() == pr.body; };
    if (rendered())
        co_return;
    if (const std::shared_ptr<Completion> running = m_descriptionLoads.value(pr.id)) {
        co_await running->wait();
        if (rendered())
            co_return;
    }
    const auto load = std::make_shared<Completion>();
    m_descriptionLoads.insert(pr.id, load);
    co_await runDescriptionLoad(pr);
    load->finish();
    if (detail && m_descriptionLoads.value(pr.id) == load)
        m_descriptionLoads.remove(pr.id);
}

QCoro::Task<> AppModel::runDescriptionLoad(PullRequest pr)
{
    const QPointer<PRDetail> detail = this->detail(pr);
    if (m_store) {
        const std::optional<Store::Detail> cached = co_await m_store->detail(pr.id);
        if (!detail)
            co_return;
        if (cached && cached->descriptionSource == pr.body && cached->descriptionHTML) {
            detail->setDescriptionHTML(cached->descriptionHTML);
            detail->setDescriptionSource(pr.body);
            co_return;
        }
    }
    if (!m_client)
        co_return;
    const Settled<QString> html = co_await settle(m_client->descriptionHTML(pr));
    if (!detail || !html.value)
        co_return;
    detail->setDescriptionHTML(html.value);
    detail->setDescriptionSource(pr.body);
    if (m_store) {
        try {
            co_await m_store->saveDescription(pr.id, pr.body, *html.value);
        } catch (const Error &error) {
            // The next visit renders again.
            qCWarning(lcModel).noquote() << "Keeping the description in the cache failed:" << error.description();
        }
    }
}
