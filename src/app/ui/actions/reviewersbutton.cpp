/*
 * Shows a pull request's review status on a tile and opens the reviewers popover from a click or
 * the shortcut. The tile keeps its own copy of the pull request and renews it, with the status, on
 * each `dashboardChanged`.
 */
#include "reviewersbutton.h"

#include "appmodel.h"
#include "reviewerspopover.h"
#include "shortcutwatch.h"

// The base class is initialised first, so `status(pr)` reads the pull request before it is moved
// into `m_pr`.
ReviewersButton::ReviewersButton(AppModel *model, PullRequest pr, QWidget *parent)
    : StatusTile(QStringLiteral("Reviewers"), status(pr), parent)
    , m_model(model)
    , m_pr(std::move(pr))
{
    setObjectName(QStringLiteral("reviewersTile"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ReviewersButton::showPopover);
    ShortcutWatch::onRequest(model, this, PRShortcut::reviewers, [this] { showPopover(); });
    connect(model, &AppModel::dashboardChanged, this, [this] {
        // If the model no longer has this pull request, the last known copy and status stay.
        if (const std::optional<PullRequest> fresh = m_model->pr(m_pr.id)) {
            m_pr = *fresh;
            setStatus(title(), status(m_pr));
        }
    });
}

StatusInfo ReviewersButton::status(const PullRequest &pr)
{
    if (std::optional<StatusInfo> review = Status::reviewStatus(pr))
        return *review;
    return { QStringLiteral("No reviewers"), QStringLiteral("person.crop.circle.badge.questionmark"),
        StatusColor::secondary, std::nullopt };
}

void ReviewersButton::showPopover()
{
    // A second click or shortcut leaves the open popover, and whatever is typed in it, alone.
    if (m_popover && m_popover->isVisible())
        return;
    // Opened on a fresh copy: the model may have changed the pull request since the header was built.
    m_popover = new ReviewersPopover(m_model, m_model->pr(m_pr.id).value_or(m_pr), window());
    connect(m_popover, &Popover::closed, m_popover, &QObject::deleteLater);
    m_popover->popUp(this);
}
