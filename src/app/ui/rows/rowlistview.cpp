#include "rowlistview.h"

#include "descriptionprefetch.h"
#include "plaintext.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

RowListView::RowListView(AppModel *model, QWidget *parent)
    : QListView(parent)
    , m_prefetch(new DescriptionPrefetch(model, this))
{
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAttribute(Qt::WA_Hover);
}

void RowListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = contextMenuAt(event->pos()))
        menu->popup(event->globalPos());
}

void RowListView::showToolTip(const QHelpEvent *event, QWidget *view, const QString &tip)
{
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), PlainText::toolTip(tip), view);
}

void RowListView::hover(const QModelIndex &index)
{
    if (QPersistentModelIndex(index) == m_hovered)
        return;
    m_hovered = index;
    if (const PullRequest *pr = index.isValid() ? pullRequestAt(index) : nullptr)
        m_prefetch->enter(*pr);
    else
        m_prefetch->leave();
    hoverChanged(index);
}

void RowListView::mouseMoveEvent(QMouseEvent *event)
{
    hover(indexAt(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

void RowListView::leaveEvent(QEvent *event)
{
    hover({});
    QListView::leaveEvent(event);
}

void RowListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    scheduleDelayedItemsLayout();
}
