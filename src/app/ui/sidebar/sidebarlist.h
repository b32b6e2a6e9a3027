#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class DescriptionPrefetch;
class SidebarModel;

// The sidebar's list view: pull-request rows are selectable (several at once) and draggable;
// group headers take drops and are highlighted while a drag is over them; resting the pointer
// on a row prefetches its description; the context menu acts on the selected rows.
class SidebarList : public QListView
{
    Q_OBJECT

public:
    explicit SidebarList(SidebarModel *model, QWidget *parent = nullptr);

    SidebarModel *sidebarModel() const { return m_model; }
    // The key of the group header under a drag, or empty.
    const QString &dropTargetKey() const { return m_dropTarget; }
    DescriptionPrefetch *prefetch() const { return m_prefetch; }

    // The menu the list shows for a right-click at `pos` (in viewport coordinates); empty when
    // it has nothing to offer. Public for the window's tests.
    QMenu *contextMenuAt(QPoint pos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setDropTarget(const QString &key);
    void hover(const QModelIndex &index);
    void renameGroup(int row);

    SidebarModel *m_model;
    DescriptionPrefetch *m_prefetch;
    QString m_dropTarget;
    QPersistentModelIndex m_hovered;
};
