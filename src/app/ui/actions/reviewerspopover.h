#pragma once

#include "popover.h"
#include "pullrequest.h"
#include "steadyrows.h"

#include <QCoro/QCoroTask>

#include <functional>

class ActionStatus;
class AppModel;
class QLabel;
class QLineEdit;
class QPushButton;
struct ReviewerGroup;
struct ReviewerRequest;

// The reviewers popover: each reviewer's latest review, the pending requests with a withdraw
// button each, a field for typed logins and teams, and one button per reviewer group that
// covers the pull request. It shows the pull request as the model holds it; nothing closes it
// but the user, so several requests can be made in a row. While the pointer is over it, what
// a withdrawal or a refresh changes never moves a row under the pointer (see SteadyRows).
class ReviewersPopover : public Popover
{
    Q_OBJECT

public:
    ReviewersPopover(AppModel *model, PullRequest pr, QWidget *parent = nullptr);

    // The label of a review's state.
    static QString stateText(const QString &state);

    ActionStatus *status() const { return m_status; }

protected:
    void accept() override;
    void pointerLeft() override;

private:
    void rebuild();
    QList<SteadyRows::Row> listRows();
    QList<SteadyRows::Row> groupRows();
    static QWidget *emptyRow(QWidget *parent);
    static void fillReviewRow(QWidget *row, const Review &review);
    QWidget *requestRow(const QString &entry, QWidget *parent);
    QPushButton *groupButton(QWidget *parent);
    static void fillGroupButton(QPushButton *button, const ReviewerGroup &group, const ReviewerRequest &request);
    void addTyped();
    void withdraw(const QString &entry);
    void requestGroup(const QStringList &reviewers);
    void run(QCoro::Task<> action, std::function<void()> onSuccess = {});
    void updateEnabled();
    // Says which typed teams the request leaves out, and why; hidden when none.
    void showLeftOut(const QStringList &teams);

    AppModel *m_model;
    PullRequest m_pr;
    SteadyRows *m_lists;
    QLineEdit *m_field;
    QPushButton *m_request;
    QLabel *m_leftOut;
    SteadyRows *m_groups;
    ActionStatus *m_status;
};
