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

    // Takes the focus from the search field above it, as Down there asks: selects the pull
    // request after the current one, or the first one when none is current.
    void enterFromSearch();

protected:
    // The keys move between pull requests: headers, which cannot be selected, are passed over.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    const PullRequest *pullRequestAt(const QModelIndex &index) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The nearest selectable row from `row` on, going down (`step` 1) or up (-1); invalid when
    // there is none.
    QModelIndex selectableFrom(int row, int step) const;
    void setDropTarget(const QString &key);
    void renameGroup(int row);

    SidebarModel *m_model;
    QString m_dropTarget;
};
