#pragma once

#include "checkspopover.h"
#include "pullrequest.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class PRDetail;
class QHBoxLayout;
class QVBoxLayout;
class StatusTile;

// The top band of the detail pane: the title, the branches and size with the agent links,
// the row of status tiles (checks, merge, reviewers, Linear issues) with the fix buttons for
// the user's own broken pull request, and the stack strip. Everything follows the model, the
// detail object and the model's copy of the pull request.
class PRHeaderView : public QWidget
{
    Q_OBJECT

public:
    PRHeaderView(AppModel *model, PullRequest pr, PRDetail *detail, QWidget *parent = nullptr);

    // The summary the tiles show: the detail's checks when loaded, else the dashboard's.
    CheckSummary shownChecks() const;
    // The model holds a dashboard and its viewer wrote the pull request.
    bool isMine() const;

    StatusTile *checksTile() const { return m_checksTile; }
    ChecksPopover *checksPopover() const { return m_checksPopover; }
    void showChecks();

private:
    void buildTitle();
    void rebuildStatusRow();
    void rebuildStack();
    void refreshRecord();

    AppModel *m_model;
    PullRequest m_pr;
    QPointer<PRDetail> m_detail;
    QVBoxLayout *m_layout;
    QWidget *m_statusRow = nullptr;
    QWidget *m_stack = nullptr;
    StatusTile *m_checksTile = nullptr;
    QPointer<ChecksPopover> m_checksPopover;
};
