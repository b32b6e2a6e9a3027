#pragma once

#include "pullrequest.h"
#include "reviewerspopover.h"
#include "statustile.h"

#include <QPointer>

class AppModel;

// The reviewers tile of the header: the review status (or "No reviewers"); a click or the
// Set Reviewers command opens the reviewers popover under it.
class ReviewersButton : public StatusTile
{
    Q_OBJECT

public:
    ReviewersButton(AppModel *model, PullRequest pr, QWidget *parent = nullptr);

    static StatusInfo status(const PullRequest &pr);

    void showPopover();
    ReviewersPopover *popover() const { return m_popover; }

private:
    AppModel *m_model;
    PullRequest m_pr;
    QPointer<ReviewersPopover> m_popover;
};
