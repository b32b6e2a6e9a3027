/*
 * Shows the panel model's lines in a scrolling view and answers questions about where they are:
 * headers, visible rows, menus and the link under the pointer. A rebuild updates the model first,
 * then forces the layout, then places the spinner, so rectangles asked for afterwards match the
 * new lines. Clicks on rows and headers leave through two optional callbacks. The last pointer
 * position is kept, so a move repaints a stack header only when its link gains or loses the
 * pointer.
 */
#include "panellist.h"

#include "appmodel.h"
#include "panelcontextmenu.h"
#include "paneldelegate.h"
#include "spinner.h"
#include "stackpainter.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

PanelList::PanelList(AppModel *model, Callbacks callbacks, QWidget *parent)
    : RowListView(model, parent)
    , m_model(new PanelModel(model, this))
    , m_callbacks(std::move(callbacks))
    , m_spinner(new Spinner(16, viewport()))
{
    setModel(m_model);
    setItemDelegate(new PanelDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(19);
    // The panel's own background shows through.
    viewport()->setAutoFillBackground(false);
    // Stays hidden until a rebuild or a resize calls placeSpinner(), which asks the model.
    m_spinner->hide();
}

void PanelList::rebuild(const QSet<QString> &collapsed)
{
    m_model->rebuild(collapsed);
    // Lay the lines out now, so the paint that follows shows them.
    executeDelayedItemsLayout();
    // Must follow the model's rebuild, since the spinner's visibility is read from the model's new
    // first line.
    placeSpinner();
}

void PanelList::placeSpinner()
{
    m_spinner->setVisible(m_model->showsSpinner());
    const QSize size = m_spinner->sizeHint();
    // The spinner is a child of the viewport, so this is in viewport coordinates. In a viewport of
    // 400 by 300 the centre is (199, 149), and a hint of 16 by 16 gives the top-left corner (191,
    // 141).
    m_spinner->setGeometry(QRect(viewport()->rect().center() - QPoint(size.width() / 2, size.height() / 2), size));
}

QRect PanelList::headerRect(const QString &title) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const PanelItem &item = m_model->item(row);
        if (item.kind == PanelItem::Kind::header && item.title == title)
            return PanelDelegate::frameRect(item, visualRect(m_model->index(row)));
    }
    return {};
}

QList<PanelList::Row> PanelList::visibleRows() const
{
    QList<Row> rows;
    const QRect shown = viewport()->rect();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const PanelItem &item = m_model->item(row);
        const QModelIndex index = m_model->index(row);
        const QRect line = visualRect(index);
        // The kind is tested before pr() is dereferenced, because the model gives content to rows
        // alone. A row that is only partly on screen counts as visible.
        if (item.kind == PanelItem::Kind::row && line.intersects(shown))
            rows.append(
                { index, PanelDelegate::frameRect(item, line), PanelDelegate::labelRect(item, line), *item.pr() });
    }
    return rows;
}

int PanelList::contentHeight() const
{
    // Sums the delegate's heights instead of reading the layout, so scrolling does not matter; an
    // empty list gives 0.
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += PanelDelegate::height(m_model->item(row), viewport()->width());
    return height;
}

void PanelList::open(const PullRequest &pr)
{
    if (m_callbacks.open)
        m_callbacks.open(pr);
}

void PanelList::toggle(const QString &title)
{
    if (m_callbacks.toggle)
        m_callbacks.toggle(title);
}

QMenu *PanelList::contextMenuAt(QPoint pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return nullptr;
    const PanelItem &item = m_model->item(index.row());
    // Only rows have a menu; a stack's header has none.
    if (item.kind != PanelItem::Kind::row || !PanelDelegate::frameRect(item, visualRect(index)).contains(pos))
        return nullptr;
    auto *menu = new QMenu(this);
    // The caller shows the menu, and closing it deletes it. One that is never closed lives as long
    // as this list, its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    PanelContextMenu::build(menu, m_model->appModel(), *item.pr());
    return menu;
}

const PullRequest *PanelList::pullRequestAt(const QModelIndex &index) const
{
    // The index must be valid; lines without content give null.
    return m_model->item(index.row()).pr();
}

void PanelList::setPointer(std::optional<QPoint> point)
{
    // A stack's "Plan" link follows the pointer: underlined and with the hand over it.
    const auto planAt = [this](std::optional<QPoint> at) -> QModelIndex {
        if (!at)
            return {};
        const QModelIndex index = indexAt(*at);
        if (!index.isValid() || m_model->item(index.row()).kind != PanelItem::Kind::stackHeader)
            return {};
        const PanelItem &item = m_model->item(index.row());
        const auto plan = StackHeader::planRect(*item.stack, PanelDelegate::labelRect(item, visualRect(index)));
        return plan && plan->contains(*at) ? index : QModelIndex();
    };
    // Has to run before m_pointer is overwritten. Moving within one link gives equal indexes and
    // no repaint, while moving from one link straight to another repaints both headers.
    const QModelIndex before = planAt(m_pointer);
    m_pointer = point;
    const QModelIndex after = planAt(m_pointer);
    if (before == after)
        return;
    for (const QModelIndex &index : { before, after }) {
        if (index.isValid())
            update(index);
    }
    viewport()->setCursor(after.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PanelList::mouseMoveEvent(QMouseEvent *event)
{
    setPointer(event->position().toPoint());
    RowListView::mouseMoveEvent(event);
}

void PanelList::leaveEvent(QEvent *event)
{
    setPointer(std::nullopt);
    RowListView::leaveEvent(event);
}

void PanelList::resizeEvent(QResizeEvent *event)
{
    RowListView::resizeEvent(event);
    placeSpinner();
}

void PanelList::changeEvent(QEvent *event)
{
    RowListView::changeEvent(event);
    // The delegate draws the lines, so new colours show only once the whole viewport is painted
    // again.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}
