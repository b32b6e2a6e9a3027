/*
 * Holds one pull request's loaded data and announces its changes. Most setters store through
 * Observed::assign, so writing an equal value stays silent; drafts and the open composer are also
 * handed to the settings. A load stays current only until the next beginLoad or abandonLoad, as
 * both raise the same counter.
 */
#include "prdetail.h"

#include "appsettings.h"
#include "observed.h"

PRDetail::PRDetail(QString prID, AppSettings *settings, QObject *parent)
    : QObject(parent)
    , m_prID(std::move(prID))
    , m_settings(settings)
    , m_drafts(settings->drafts(m_prID))
    , m_openComposer(settings->openComposer(m_prID))
{ }

QList<DiffFile> PRDetail::replaceFiles(QList<DiffFile> files)
{
    if (m_files != files) {
        // The swap leaves the old list in the parameter, so the one return below serves both
        // cases.
        m_files.swap(files);
        Q_EMIT filesChanged();
    }
    // Observers of filesChanged still read the old version; the new one is announced after it.
    ++m_diffVersion;
    Q_EMIT diffVersionChanged();
    return files;
}

void PRDetail::setComments(QList<ReviewComment> comments)
{
    Observed::assign(this, m_comments, std::move(comments), &PRDetail::commentsChanged);
    // Groups from the member, as the parameter has been moved from. Equal comments give equal
    // threads, and then neither signal is sent.
    Observed::assign(this, m_threads, CommentThread::group(m_comments), &PRDetail::threadsChanged);
}

void PRDetail::setDrafts(QList<DraftComment> drafts)
{
    Observed::assign(this, m_drafts, std::move(drafts), &PRDetail::draftsChanged);
    saveDrafts();
}

void PRDetail::addDraft(const DraftComment &draft)
{
    m_drafts.append(draft);
    Q_EMIT draftsChanged();
    saveDrafts();
}

void PRDetail::deleteDraft(const QUuid &id)
{
    m_drafts.removeIf([&](const DraftComment &draft) { return draft.id == id; });
    Q_EMIT draftsChanged();
    saveDrafts();
}

void PRDetail::setOpenComposer(std::optional<OpenComposer> composer)
{
    // The composer has no change signal; this test spares the settings a write of the same value.
    if (composer == m_openComposer)
        return;
    m_openComposer = std::move(composer);
    m_settings->setOpenComposer(m_prID, m_openComposer);
}

void PRDetail::setChecks(std::optional<CheckSummary> checks)
{
    Observed::assign(this, m_checks, std::move(checks), &PRDetail::checksChanged);
}

void PRDetail::setDescriptionHTML(std::optional<QString> html)
{
    Observed::assign(this, m_descriptionHTML, std::move(html), &PRDetail::descriptionHTMLChanged);
}

void PRDetail::setDescriptionSource(std::optional<QString> source)
{
    Observed::assign(this, m_descriptionSource, std::move(source), &PRDetail::descriptionSourceChanged);
}

void PRDetail::setLoading(bool loading)
{
    Observed::assign(this, m_loading, loading, &PRDetail::loadingChanged);
}

void PRDetail::setError(std::optional<QString> error)
{
    Observed::assign(this, m_error, std::move(error), &PRDetail::errorChanged);
}

void PRDetail::setLoadedSha(std::optional<QString> sha)
{
    Observed::assign(this, m_loadedSha, std::move(sha), &PRDetail::loadedShaChanged);
}

void PRDetail::abandonLoad()
{
    // If load 4 is running, the counter becomes 5 and isCurrentLoad(4) turns false. That load may
    // then no longer write, so its loading mark is cleared here.
    ++m_loadGeneration;
    setLoading(false);
}

void PRDetail::removeViewer()
{
    // The first test keeps the count from going below zero. With two viewers, the first removal
    // leaves one and the load runs on.
    if (m_viewers > 0 && --m_viewers == 0)
        abandonLoad();
}

void PRDetail::saveDrafts()
{
    m_settings->setDrafts(m_prID, m_drafts);
}
