#pragma once

#include "pullrequest.h"
#include "reviewenums.h"
#include "submitreviewpopover.h"

#include <QPointer>
#include <QToolButton>

class AppModel;
class PRDetail;

// The detail pane's review button: "Review (n)" with the drafts counted, its symbol and help
// saying where review comments on this pull request go. A click opens the submission popover
// for a comment review; the Approve command opens it ready to approve.
class ReviewToolbarButton : public QToolButton
{
    Q_OBJECT

public:
    ReviewToolbarButton(AppModel *model, PullRequest pr, PRDetail *detail, QWidget *parent = nullptr);

    // "Review (3)" with drafts, else "Review".
    static QString title(qsizetype drafts);

    void openPopover(ReviewEvent event);
    SubmitReviewPopover *popover() const { return m_popover; }

private:
    void refresh();

    AppModel *m_model;
    PullRequest m_pr;
    QPointer<PRDetail> m_detail;
    QPointer<SubmitReviewPopover> m_popover;
};
