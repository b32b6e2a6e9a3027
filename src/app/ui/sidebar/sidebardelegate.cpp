/*
 * Draws and measures the sidebar's lines and acts on clicks and tooltips over them. Painting, hit
 * testing and tooltips take the SidebarItem behind an index, narrow its line with contentRect()
 * and go by the item's kind, so they agree on where things lie. Section and group headers are
 * drawn here, while stack headers and pull-request rows go to StackHeader, StackEntryRow and
 * PRRowPainter. Whatever contentRect() trims from a line's top and bottom, height() has to add, or
 * the content is cut off by the clip in paint().
 */
#include "sidebardelegate.h"

#include "fixwithagent.h"
#include "links.h"
#include "palette.h"
#include "prrowpainter.h"
#include "rowlistview.h"
#include "sidebarlist.h"
#include "sidebarmodel.h"
#include "stackpainter.h"
#include "symbols.h"
#include "textstyle.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int sideInset = 8;
constexpr int indentWidth = 14;
// Trimmed from the top and the bottom in contentRect() and added twice in height(); the two places
// have to agree.
constexpr int rowPadding = 4;
constexpr int stackHeaderSpace = 6;
constexpr int groupHeaderSpace = 4;

QFont sectionFont()
{
    return TextStyle::font(TextStyle::Style::subheadline, QFont::DemiBold);
}

QFont groupFont(QFont::Weight weight = QFont::Normal)
{
    return TextStyle::font(TextStyle::Style::caption, weight);
}

void paintChevron(QPainter *painter, const QRectF &rect, bool open)
{
    Symbols::paint(
        painter, rect, open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), Palette::tertiary());
}

// The cast holds as long as the view shows a SidebarModel directly, with no proxy model between.
// The reference belongs to the model, so don't keep it across a rebuild.
const SidebarItem &itemAt(const QModelIndex &index)
{
    return static_cast<const SidebarModel *>(index.model())->item(index.row());
}

void paintSection(QPainter *painter, const QRect &rect, const SidebarItem &item)
{
    const QFontMetrics metrics(sectionFont());
    QRect chevron(rect.left(), rect.center().y() - 5, 10, 10);
    paintChevron(painter, chevron, item.open);
    painter->setFont(sectionFont());
    painter->setPen(Palette::secondary());
    // QRect::right() is the last pixel inside, so with rect.left() at 8 the chevron covers 8 to 17
    // and the text starts at 22.
    const QRect text(chevron.right() + 5, rect.top(), rect.right() - chevron.right() - 5, rect.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(
            item.title + QStringLiteral(" · ") + QString::number(item.count), Qt::ElideRight, text.width()));
}

void paintGroup(QPainter *painter, const QRect &line, const SidebarItem &item, bool targeted)
{
    const QRect rect = line.adjusted(0, groupHeaderSpace, 0, 0);
    if (targeted) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The highlight reaches 4 pixels past the content on both sides, which still lies inside
        // the line because sideInset is 8.
        path.addRoundedRect(QRectF(rect).adjusted(-4, 0, 4, 0), 4, 4);
        painter->fillPath(path, Palette::withAlpha(Palette::accent(), 0.25));
        painter->restore();
    }
    const QFontMetrics metrics(groupFont());
    int x = rect.left();
    // QRect::center() names a whole pixel; the half added points at that pixel's middle. A rect 21
    // high from 0 gives 10.5, its exact centre.
    const qreal centre = rect.center().y() + 0.5;
    paintChevron(painter, QRectF(x, centre - 5, 10, 10), item.open);
    x += 10 + 5;
    const int symbol = metrics.height() - 3;
    Symbols::paint(painter, QRectF(x, centre - symbol / 2.0, symbol, symbol), QStringLiteral("square.on.square"),
        Palette::secondary());
    x += symbol + 5;
    const QString count = QString::number(item.count);
    const QFontMetrics nameMetrics(groupFont(QFont::DemiBold));
    // The title gives way to the count: the gap and the count's width are taken off first, and
    // what remains is the room for the name. In a very narrow list that would go negative, hence
    // the floor of 0.
    const QString name = nameMetrics.elidedText(
        item.title, Qt::ElideRight, qMax(0, rect.right() - x - 5 - metrics.horizontalAdvance(count)));
    painter->setFont(groupFont(QFont::DemiBold));
    painter->setPen(Palette::primary());
    painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += nameMetrics.horizontalAdvance(name) + 5;
    painter->setFont(groupFont());
    painter->setPen(Palette::secondary());
    painter->drawText(
        QRect(x, rect.top(), qMax(0, rect.right() - x), rect.height()), Qt::AlignLeft | Qt::AlignVCenter, count);
}

}

SidebarDelegate::SidebarDelegate(SidebarList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{ }

QRect SidebarDelegate::contentRect(const SidebarItem &item, const QRect &line)
{
    QRect rect = line.adjusted(sideInset, 0, -sideInset, 0);
    if (item.row.indent)
        rect.setLeft(rect.left() + indentWidth);
    switch (item.kind) {
    case SidebarItem::Kind::pullRequest:
        // An entry of a stack keeps the full height of its line, and height() adds no padding for
        // it either.
        if (!item.stack)
            rect.adjust(0, rowPadding, 0, -rowPadding);
        break;
    case SidebarItem::Kind::stack:
        rect.setTop(rect.top() + stackHeaderSpace);
        break;
    // Group headers keep their space above here; paintGroup() takes it off itself, as height() has
    // counted it in.
    default:
        break;
    }
    return rect;
}

// Header heights come from fixed sizes and the fonts, so they are worked out anew. A pull-request
// row depends on its content and width as well, and its result is kept in m_heights under the
// item's key.
int SidebarDelegate::height(const SidebarItem &item, int width) const
{
    switch (item.kind) {
    case SidebarItem::Kind::section:
        return QFontMetrics(sectionFont()).height() + 14;
    case SidebarItem::Kind::group:
        return QFontMetrics(groupFont()).height() + 4 + groupHeaderSpace;
    case SidebarItem::Kind::stack:
        return StackHeader::height() + stackHeaderSpace;
    case SidebarItem::Kind::pullRequest:
        break;
    }
    const QRect rect = contentRect(item, QRect(0, 0, width, 1000));
    // A kept height counts while the line's width is the same and the new content would be as high
    // as the old. Otherwise the row is measured again and insert() replaces the entry.
    const auto cached = m_heights.constFind(item.key);
    if (cached != m_heights.cend() && cached->width == width
        && PRRowPainter::sameHeight(*cached->content, *item.content))
        return cached->height;
    int height = item.stack ? StackEntryRow::height(*item.row.entry, *item.content, rect.width())
                            : PRRowPainter::height(*item.content, rect.width()) + 2 * rowPadding;
    m_heights.insert(item.key, Measured { width, item.content, height });
    return height;
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The viewport's width is what the lines will span, so the height is measured for the width
    // they are painted in.
    const int width = m_list->viewport()->width();
    return { width, height(itemAt(index), width) };
}

bool SidebarDelegate::hitsFixButton(const SidebarItem &item, const QRect &line, QPoint point)
{
    if (item.kind != SidebarItem::Kind::pullRequest)
        return false;
    QRect rect = contentRect(item, line);
    // Within a stack the row takes up just part of the content, so the test has to use the same
    // inner rectangle as helpEvent().
    if (item.stack)
        rect = StackEntryRow::rowRect(*item.row.entry, rect);
    return PRRowPainter::hitsFixButton(*item.content, rect, point);
}

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarItem &item = itemAt(index);
    painter->save();
    painter->setClipRect(option.rect);
    if (item.kind == SidebarItem::Kind::pullRequest) {
        const bool selected = option.state & QStyle::State_Selected;
        const bool hovered = option.state & QStyle::State_MouseOver;
        // Selection wins over hover when both are set. Headers get neither background.
        if (selected || hovered) {
            painter->setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 6, 6);
            painter->fillPath(path,
                selected ? Palette::withAlpha(Palette::accent(), 0.22) : Palette::withAlpha(Palette::primary(), 0.05));
        }
    }
    const QRect rect = contentRect(item, option.rect);
    switch (item.kind) {
    case SidebarItem::Kind::section:
        paintSection(painter, rect, item);
        break;
    case SidebarItem::Kind::group:
        // Keys differ between sections, so a group with headers in two sections lights up just
        // where the drag is.
        paintGroup(painter, rect, item, m_list->dropTargetKey() == item.key);
        break;
    case SidebarItem::Kind::stack:
        StackHeader::paint(painter, rect, *item.stack);
        break;
    case SidebarItem::Kind::pullRequest:
        if (item.stack)
            StackEntryRow::paint(painter, rect, *item.stack, *item.row.entry, *item.content, false, &m_texts);
        else
            PRRowPainter::paint(painter, rect, *item.content, false, &m_texts);
        break;
    }
    painter->restore();
}

// Handles left presses and releases. A press on an active part is claimed by returning true, but
// the action waits for the release; false leaves the event to the view.
bool SidebarDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    auto *sidebar = static_cast<SidebarModel *>(model);
    // A copy, not a reference: toggleGroup() takes the group's id by reference and rebuilds the
    // model's lines while it runs.
    const SidebarItem item = sidebar->item(index.row());
    const QPoint point = mouse->position().toPoint();
    const bool release = event->type() == QEvent::MouseButtonRelease;
    switch (item.kind) {
    case SidebarItem::Kind::section:
        if (release)
            sidebar->toggleSection(item.section);
        return true;
    case SidebarItem::Kind::group:
        // With a modifier held, the click is still claimed but doesn't fold the group.
        if (release && mouse->modifiers() == Qt::NoModifier)
            sidebar->toggleGroup(item.row.group->id);
        return true;
    case SidebarItem::Kind::stack: {
        const auto plan = StackHeader::planRect(*item.stack, contentRect(item, option.rect));
        if (plan && plan->contains(point)) {
            if (release)
                Links::openWebLink(*item.stack->ampArtifactURL());
            return true;
        }
        return false;
    }
    case SidebarItem::Kind::pullRequest:
        if (hitsFixButton(item, option.rect, point)) {
            if (release)
                FixWithAgent::run(sidebar->appModel(), item.row.entry->pr);
            return true;
        }
        return false;
    }
    return false;
}

// Returns true for a valid index even when the tip is empty, so the base class doesn't look for a
// tooltip in the model.
bool SidebarDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    const SidebarItem &item = itemAt(index);
    QString tip;
    if (item.kind == SidebarItem::Kind::pullRequest) {
        QRect rect = contentRect(item, option.rect);
        if (item.stack)
            rect = StackEntryRow::rowRect(*item.row.entry, rect);
        tip = PRRowPainter::toolTipAt(*item.content, rect, event->pos());
    } else if (item.kind == SidebarItem::Kind::stack) {
        tip = StackHeader::toolTipAt(*item.stack, contentRect(item, option.rect), event->pos());
    }
    RowListView::showToolTip(event, view, tip);
    return true;
}
