/*
 * Adds the sidebar's own behaviour to the row list: the context menu, keyboard moves that skip
 * headers, and the highlight of a group under a drag. What can be selected is decided by the
 * model's flags, which selectableFrom() reads for moveCursor() and enterFromSearch(). The drag
 * handlers keep m_dropTarget up to date, and the delegate reads it through dropTargetKey() when it
 * paints group headers.
 */
#include "sidebarlist.h"

#include "appmodel.h"
#include "sidebarcontextmenu.h"
#include "sidebardelegate.h"
#include "sidebarmodel.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>

SidebarList::SidebarList(SidebarModel *model, QWidget *parent)
    : RowListView(model->appModel(), parent)
    , m_model(model)
{
    setModel(model);
    setItemDelegate(new SidebarDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With overwriting off, the edges of a row mean a place before or after it, and its middle
    // means the row itself. SidebarModel::drop() tells the two apart by the parent index.
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

QMenu *SidebarList::contextMenuAt(QPoint pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return nullptr;
    const SidebarItem item = m_model->item(index.row());
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so a caller must not hold on to the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (item.kind == SidebarItem::Kind::group) {
        const int row = index.row();
        connect(
            menu->addAction(QStringLiteral("Rename…")), &QAction::triggered, this, [this, row] { renameGroup(row); });
        AppModel *model = m_model->appModel();
        // The ids are copied into the action, so it works on the group's pull requests as they
        // were when the menu opened.
        const QSet<QString> ids = item.row.group->prIDs;
        connect(menu->addAction(QStringLiteral("Ungroup")), &QAction::triggered, model,
            [model, ids] { model->ungroup(ids); });
        return menu;
    }
    // The selected rows when the click is on one of them, else the clicked row alone.
    QSet<QString> ids;
    if (selectionModel()->isSelected(index)) {
        for (const QModelIndex &selected : selectionModel()->selectedIndexes()) {
            if (const QString *id = m_model->item(selected.row()).prID())
                ids.insert(*id);
        }
    } else if (const QString *id = item.prID()) {
        ids.insert(*id);
    }
    // A section or stack header that was clicked yields no ids, so nothing resolves. The menu was
    // never shown and won't close, so it is deleted by hand.
    if (!SidebarContextMenu::build(menu, m_model->appModel(), ids)) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void SidebarList::enterFromSearch()
{
    const QModelIndex current = currentIndex();
    // A current row that isn't selected doesn't count, and the search for a target then starts at
    // the top.
    const QModelIndex target = current.isValid() && selectionModel()->isSelected(current)
        ? moveCursor(MoveDown, Qt::NoModifier)
        : selectableFrom(0, 1);
    setFocus(Qt::ShortcutFocusReason);
    if (target.isValid())
        setCurrentIndex(target);
}

// Lets the base class pick a row and corrects the result if it is a header. With headers at 0 and
// 3 and pull requests at 1, 2 and 4, Down from 2 lands on 3 and goes on to 4, while Up from 1
// lands on 0 and comes back to 1.
QModelIndex SidebarList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex landed = RowListView::moveCursor(action, modifiers);
    if (!landed.isValid() || (m_model->flags(landed) & Qt::ItemIsSelectable))
        return landed;
    // MoveEnd counts as upwards because it lands at the bottom, where the remaining rows lie
    // above.
    const bool upwards = action == MoveUp || action == MovePrevious || action == MovePageUp || action == MoveEnd;
    // Where nothing selectable lies further on (Up from the first pull request), the nearest
    // pull request the other way: at most the current one, which stays.
    const QModelIndex further = selectableFrom(landed.row(), upwards ? -1 : 1);
    return further.isValid() ? further : selectableFrom(landed.row(), upwards ? 1 : -1);
}

QModelIndex SidebarList::selectableFrom(int row, int step) const
{
    for (; row >= 0 && row < m_model->rowCount(); row += step) {
        const QModelIndex index = m_model->index(row);
        if (m_model->flags(index) & Qt::ItemIsSelectable)
            return index;
    }
    return {};
}

void SidebarList::renameGroup(int row)
{
    // The list may have been rebuilt while the menu was open, so the row is checked again.
    if (row >= m_model->rowCount() || m_model->item(row).kind != SidebarItem::Kind::group)
        return;
    // A copy, because exec() runs an event loop in which the model may rebuild. The rename then
    // goes by the group's id rather than its row.
    const FocusGroup group = *m_model->item(row).row.group;
    QInputDialog dialog(window());
    dialog.setWindowTitle(QStringLiteral("Rename Group"));
    dialog.setLabelText(QStringLiteral("Rename Group"));
    dialog.setTextValue(group.name);
    dialog.setOkButtonText(QStringLiteral("Rename"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    dialog.resize(qMax(dialog.sizeHint().width(), 280), dialog.sizeHint().height());
    if (dialog.exec() == QDialog::Accepted)
        m_model->renameGroup(group.id, dialog.textValue());
}

const PullRequest *SidebarList::pullRequestAt(const QModelIndex &index) const
{
    const SidebarItem &item = m_model->item(index.row());
    return item.row.entry ? &item.row.entry->pr : nullptr;
}

// Runs on each drag move, so an unchanged key returns early. A change repaints the whole viewport,
// as both the old and the new header look different.
void SidebarList::setDropTarget(const QString &key)
{
    if (key == m_dropTarget)
        return;
    m_dropTarget = key;
    viewport()->update();
}

void SidebarList::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(SidebarModel::mimeType())) {
        event->ignore();
        return;
    }
    QListView::dragEnterEvent(event);
}

void SidebarList::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class goes first: it asks the model whether the drop is possible, and the highlight
    // depends on that answer.
    QListView::dragMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overGroup
        = index.isValid() && m_model->item(index.row()).kind == SidebarItem::Kind::group && event->isAccepted();
    setDropTarget(overGroup ? m_model->item(index.row()).key : QString());
}

void SidebarList::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget({});
    QListView::dragLeaveEvent(event);
}

void SidebarList::dropEvent(QDropEvent *event)
{
    setDropTarget({});
    QListView::dropEvent(event);
}
