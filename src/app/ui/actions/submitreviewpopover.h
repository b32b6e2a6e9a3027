#pragma once

#include "commentdestination.h"
#include "popover.h"
#include "pullrequest.h"
#include "reviewenums.h"

#include <QPointer>

class ActionStatus;
class AppModel;
class PRDetail;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Finishing a review: an optional summary, where comments go (the shared `commentDestination`
// setting), the review event, and the buttons that submit the review to GitHub or hand the
// drafts to the coding agent. A successful submission or hand-off closes the popover; a
// failure shows its text and keeps the summary and the drafts.
class SubmitReviewPopover : public Popover
{
    Q_OBJECT

public:
    SubmitReviewPopover(
        AppModel *model, PullRequest pr, PRDetail *detail, ReviewEvent event, QWidget *parent = nullptr);

    ReviewEvent event() const { return m_event; }
    void setEvent(ReviewEvent event);

    // The comments go to the agent (by the destination) and the event is not approve.
    bool sendsToAgent() const;
    // No drafts and a blank summary.
    bool nothingToSubmit() const;
    bool isMine() const;

    // "3 pending comments", "1 pending comment", "No pending comments".
    static QString draftCountText(qsizetype drafts);

    ActionStatus *status() const { return m_status; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *secondaryButton() const { return m_secondary; }

protected:
    void accept() override;

private:
    void refresh();
    void submitToGitHub(ReviewEvent event);
    void sendToAgent();
    void runPrimary();
    void runSecondary();

    AppModel *m_model;
    PullRequest m_pr;
    QPointer<PRDetail> m_detail;
    ReviewEvent m_event;
    QLabel *m_count;
    QPlainTextEdit *m_summary;
    QComboBox *m_destination;
    QLabel *m_agentCaption;
    QWidget *m_events;
    QButtonGroup *m_eventGroup;
    QRadioButton *m_approve;
    QRadioButton *m_requestChanges;
    ActionStatus *m_status;
    QPushButton *m_secondary;
    QPushButton *m_primary;
};
