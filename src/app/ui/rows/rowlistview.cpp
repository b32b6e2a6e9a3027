#include "rowlistview.h"

#include "descriptionprefetch.h"
#include "plaintext.h"
#include "popupplacement.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

namespace {

// Rows measured in one turn of the first layout: more than a tall window shows.
constexpr int firstLayoutBatch = 64;

}

RowListView::RowListView(AppModel *model, QWidget *parent)
    : QListView(parent)
    , m_prefetch(new DescriptionPrefetch(model, this))
{
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // The first layout measures the rows a batch at a time while the event loop runs: the rows
    // on show are drawn first, the rest follow in turns of a millisecond or two.
    setLayoutMode(QListView::Batched);
    setBatchSize(firstLayoutBatch);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAttribute(Qt::WA_Hover);
}

void RowListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = contextMenuAt(event->pos()))
        menu->popup(PopupPlacement::below(
            QRect(event->globalPos(), QSize(0, 0)), menu->sizeHint(), 0, PopupPlacement::area(this)));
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

void RowListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // Once rows have shown, every later layout (a refresh while scrolled down, say) is made whole
    // at once, so that the scroll position never meets a list measured only in part.
    if (layoutMode() == QListView::Batched && model() && model()->rowCount() > 0)
        setLayoutMode(QListView::SinglePass);
}
