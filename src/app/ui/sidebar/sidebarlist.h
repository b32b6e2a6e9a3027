#pragma once

#include "rowlistview.h"

class SidebarModel;

// The sidebar's list view: pull-request rows are selectable (several at once) and draggable;
// group headers take drops and are highlighted while a drag is over them; resting the pointer
// on a row prefetches its description; the context menu acts on the selected rows.
class SidebarList : public RowListView
{
    Q_OBJECT

public:
    explicit SidebarList(SidebarModel *model, QWidget *parent = nullptr);

    SidebarModel *sidebarModel() const { return m_model; }
    // The key of the group header under a drag, or empty.
    const QString &dropTargetKey() const { return m_dropTarget; }

    // The menu for the selected rows when the click is on one of them, else for the clicked
    // row alone.
    QMenu *contextMenuAt(QPoint pos) override;

protected:
    const PullRequest *pullRequestAt(const QModelIndex &index) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropTarget(const QString &key);
    void renameGroup(int row);

    SidebarModel *m_model;
    QString m_dropTarget;
};
