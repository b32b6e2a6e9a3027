/*
 * Keeps row contents by key and makes one again when its pull request or options differ. A change
 * of agent, Linear issues or viewer empties the store and raises the generation.
 */
#include "prrowcontents.h"

#include "appmodel.h"
#include "relativetime.h"

PRRowContents::PRRowContents(AppModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(model, &AppModel::harnessChanged, this, &PRRowContents::forget);
    connect(model, &AppModel::linearIssuesChanged, this, &PRRowContents::forget);
    connect(model, &AppModel::dashboardChanged, this, [this] {
        // Other dashboard changes keep the contents, since get() compares each pull request
        // itself; only the viewer, which decides the fix button, is invisible to that comparison.
        const QString viewer = m_model->dashboard() ? m_model->dashboard()->viewer : QString();
        if (viewer != m_viewer)
            forget();
        m_viewer = viewer;
        makeRoom();
    });
    makeRoom();
}

void PRRowContents::makeRoom()
{
    qsizetype prs = 0;
    for (const QList<PullRequest> *list : m_model->prLists())
        prs += list->size();
    if (m_contents.capacity() < prs)
        m_contents.reserve(prs);
}

void PRRowContents::forget()
{
    m_contents.clear();
    ++m_generation;
}

SharedPRRowContent PRRowContents::get(const PullRequest &pr, const PRRowOptions &options, const QString &key, Date now)
{
    const auto found = m_contents.find(key);
    if (found != m_contents.end() && (*found)->pr == pr && (*found)->options == options) {
        QString updated = RelativeTime::text(pr.updatedAt, now);
        if (updated != (*found)->updated) {
            // Kept contents are const and may be shared with earlier callers, so a new age goes
            // into a copy that replaces the entry; the generation stays as it is.
            PRRowContent aged = **found;
            aged.updated = std::move(updated);
            *found = SharedPRRowContent(std::move(aged));
        }
        return *found;
    }
    SharedPRRowContent made(PRRowContent::make(*m_model, pr, options, now));
    m_contents.insert(key, made);
    return made;
}
