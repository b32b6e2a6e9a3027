/*
 * Measures, paints and handles the mouse for the lines of the panel's list, choosing by each
 * item's kind. frameRect and labelRect hold the shared geometry: height adds the margins that they
 * take off, and painting, clicks and tooltips start from them, so a hit lands where something was
 * drawn. A press on a fix button stores the row's key in m_fixPressed, paint reads it to draw the
 * button pressed, and the release runs the action only if it comes on that same button.
 */
#include "paneldelegate.h"

#include "fixwithagent.h"
#include "links.h"
#include "palette.h"
#include "panellist.h"
#include "panelmodel.h"
#include "prrowpainter.h"
#include "rowlistview.h"
#include "stackpainter.h"
#include "symbols.h"
#include "textstyle.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int sideInset = 6;
constexpr int rowInset = 8;
constexpr int headerHeight = 20;
// Four pixels above and below a 15-pixel text line; paintEmpty takes the same fours off again.
constexpr int emptyHeight = 4 + 15 + 4;
constexpr int spinnerHeight = 60;
constexpr int stackHeaderTop = 4;
// The panel's list is this wide before its first layout gives the viewport a width.
constexpr int defaultWidth = 408;

QFont headerFont()
{
    return TextStyle::font(TextStyle::Style::caption2, QFont::DemiBold);
}

QFont calloutFont()
{
    return TextStyle::font(TextStyle::Style::callout);
}

const PanelItem &itemAt(const QModelIndex &index)
{
    return static_cast<const PanelModel *>(index.model())->item(index.row());
}

// A width of 100 or less is taken as a viewport not laid out yet: 0 gives 408 - 12 = 396, while
// 420 gives 408.
int rowWidth(int width)
{
    return (width > 100 ? width : defaultWidth) - 2 * sideInset;
}

// The wrapping width has to match paintError, which takes 6 off each side and 20 for the icon: a
// viewport of 420 leaves 408 - 32 = 376. The height of 10000 only gives the wrapped text room to
// grow. The minimum of 16 holds the 15-pixel icon, and the last 4 are the 2 pixels that paintError
// leaves above and below.
int errorHeight(const QString &text, int width)
{
    const QFontMetrics metrics(calloutFont());
    const QRect bounds
        = metrics.boundingRect(QRect(0, 0, rowWidth(width) - 12 - 20, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::max(bounds.height(), 16) + 4;
}

// The rectangle a row's pull-request row takes (inside a stack entry's rail and indent).
QRect prRowRect(const PanelItem &item, const QRect &label)
{
    // Clicks and tooltips ask PRRowPainter directly, so for a stack entry they need this inner
    // rectangle rather than the whole label.
    return item.entry && item.stack ? StackEntryRow::rowRect(*item.entry, label) : label;
}

void paintHeader(QPainter *painter, const PanelItem &item, const QRect &frame)
{
    const QRect rect = frame.adjusted(6, 0, -6, 0);
    const QRectF chevron(rect.left(), rect.center().y() - 5, 10, 10);
    Symbols::paint(painter, chevron.adjusted(1, 1, -1, -1),
        item.collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"), Palette::tertiary());
    const QFont font = headerFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // The capitals are for drawing only; toggling a section uses item.title unchanged.
    const QString title = item.title.toUpper();
    int x = rect.left() + 10 + 4;
    painter->setPen(Palette::secondary());
    painter->drawText(QRect(x, rect.top(), metrics.horizontalAdvance(title) + 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, title);
    // The count starts 4 pixels after the measured title: a title 60 wide begins at 14 from the
    // left edge and its count at 78.
    x += metrics.horizontalAdvance(title) + 4;
    painter->setPen(Palette::tertiary());
    painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QString::number(item.count));
}

void paintEmpty(QPainter *painter, const PanelItem &item, const QRect &frame)
{
    const QRect rect = frame.adjusted(8, 4, -8, -4);
    painter->setFont(calloutFont());
    painter->setPen(Palette::tertiary());
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(calloutFont()).elidedText(item.text, Qt::ElideRight, rect.width()));
}

void paintError(QPainter *painter, const PanelItem &item, const QRect &frame)
{
    const QRect rect = frame.adjusted(6, 2, -6, -2);
    Symbols::paint(
        painter, QRectF(rect.left(), rect.top(), 15, 15), QStringLiteral("exclamationmark.triangle"), Palette::red());
    painter->setFont(calloutFont());
    painter->setPen(Palette::red());
    // Moving the left edge by 20 clears the icon and gives the width that errorHeight wrapped the
    // text at; a different inset here would cut off lines.
    painter->drawText(rect.adjusted(20, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item.text);
}

void paintHover(QPainter *painter, const QRect &frame)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(frame), 6, 6);
    painter->fillPath(shape, Palette::withAlpha(Palette::primary(), 0.08));
    painter->restore();
}

}

PanelDelegate::PanelDelegate(PanelList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{ }

QRect PanelDelegate::frameRect(const PanelItem &item, const QRect &line)
{
    return QRect(line.left() + sideInset, line.top() + item.spaceAbove, line.width() - 2 * sideInset,
        line.height() - item.spaceAbove - item.spaceBelow);
}

QRect PanelDelegate::labelRect(const PanelItem &item, const QRect &line)
{
    const QRect frame = frameRect(item, line);
    // A stack header is inset at the top only, as height adds stackHeaderTop once; the other kinds
    // take the item's padding at both ends.
    if (item.kind == PanelItem::Kind::stackHeader)
        return frame.adjusted(rowInset, stackHeaderTop, -rowInset, 0);
    return frame.adjusted(rowInset, item.padding, -rowInset, -item.padding);
}

int PanelDelegate::height(const PanelItem &item, int width)
{
    int height = 0;
    switch (item.kind) {
    case PanelItem::Kind::error:
        height = errorHeight(item.text, width);
        break;
    case PanelItem::Kind::spinner:
        height = spinnerHeight;
        break;
    case PanelItem::Kind::header:
        height = headerHeight;
        break;
    case PanelItem::Kind::empty:
        height = emptyHeight;
        break;
    case PanelItem::Kind::stackHeader:
        height = StackHeader::height() + stackHeaderTop;
        break;
    case PanelItem::Kind::row: {
        // This is the width labelRect leaves, 420 - 12 - 16 = 392. Measuring at another width
        // would make the row's height disagree with what is painted.
        const int labelWidth = rowWidth(width) - 2 * rowInset;
        height = (item.entry ? StackEntryRow::height(*item.entry, *item.content, labelWidth)
                             : PRRowPainter::height(*item.content, labelWidth))
            + 2 * item.padding;
        break;
    }
    }
    return item.spaceAbove + height + item.spaceBelow;
}

QSize PanelDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The viewport's width is used, not the option's, so a change of that width calls for
    // measuring the rows again.
    const int width = m_list->viewport()->width();
    return { width, height(itemAt(index), width) };
}

void PanelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PanelItem &item = itemAt(index);
    const QRect frame = frameRect(item, option.rect);
    painter->save();
    switch (item.kind) {
    case PanelItem::Kind::error:
        painter->setRenderHint(QPainter::Antialiasing);
        paintError(painter, item, frame);
        break;
    case PanelItem::Kind::header:
        painter->setRenderHint(QPainter::Antialiasing);
        paintHeader(painter, item, frame);
        break;
    case PanelItem::Kind::empty:
        painter->setRenderHint(QPainter::Antialiasing);
        paintEmpty(painter, item, frame);
        break;
    case PanelItem::Kind::stackHeader: {
        const QRect label = labelRect(item, option.rect);
        const auto plan = StackHeader::planRect(*item.stack, label);
        const auto pointer = m_list->pointer();
        // The plan is drawn as hovered only when the stack has a plan rectangle, the pointer's
        // position is known and it lies inside that rectangle.
        StackHeader::paint(painter, label, *item.stack, plan && pointer && plan->contains(*pointer));
        break;
    }
    case PanelItem::Kind::row: {
        if (option.state & QStyle::State_MouseOver)
            paintHover(painter, frame);
        const QRect label = labelRect(item, option.rect);
        // The test for an empty key keeps a row without a key from looking pressed when no button
        // is held.
        const bool pressed = !m_fixPressed.isEmpty() && m_fixPressed == item.key;
        // An item with an entry must also carry its stack, as both are dereferenced here.
        if (item.entry)
            StackEntryRow::paint(painter, label, *item.stack, *item.entry, *item.content, pressed);
        else
            PRRowPainter::paint(painter, label, *item.content, pressed);
        break;
    }
    // Nothing is painted for the spinner's line; the delegate only reserves its height.
    case PanelItem::Kind::spinner:
        break;
    }
    painter->restore();
}

bool PanelDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The item is copied so that the title handed to toggle stays valid even if that call replaces
    // the model's items.
    const PanelItem item = itemAt(index);
    const QPoint point = mouse->position().toPoint();
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // A release reaches the line of its press only: a fix button pressed elsewhere is let go.
    const bool fixPressed = release && !m_fixPressed.isEmpty() && m_fixPressed == item.key;
    // fixPressed has already taken the old value. Clearing here, before the kinds are told apart,
    // means that any left press or release arriving here ends the earlier press.
    m_fixPressed.clear();
    const QRect frame = frameRect(item, option.rect);
    switch (item.kind) {
    case PanelItem::Kind::header:
        if (!frame.contains(point))
            return false;
        // The press is accepted without effect, and the section toggles on the release.
        if (release)
            m_list->toggle(item.title);
        return true;
    case PanelItem::Kind::stackHeader: {
        const auto plan = StackHeader::planRect(*item.stack, labelRect(item, option.rect));
        if (!plan || !plan->contains(point))
            return false;
        // The dereference relies on planRect giving a rectangle only for a stack that has this
        // address.
        if (release)
            Links::openWebLink(*item.stack->ampArtifactURL());
        return true;
    }
    case PanelItem::Kind::row: {
        const bool onFix
            = PRRowPainter::hitsFixButton(*item.content, prRowRect(item, labelRect(item, option.rect)), point);
        if (!release) {
            if (onFix) {
                // The key identifies the row by its item rather than its position, so a rebuild
                // that moves rows does not carry the press to another one. The repaint shows the
                // pressed button.
                m_fixPressed = item.key;
                m_list->viewport()->update(option.rect);
            }
            return frame.contains(point);
        }
        // A press that began on the fix button never opens the row: released on the button it runs
        // the fix, released elsewhere on the line it is dropped. The repaint lifts the button in
        // both cases.
        if (fixPressed) {
            m_list->viewport()->update(option.rect);
            if (onFix)
                FixWithAgent::run(m_list->panelModel()->appModel(), item.content->pr);
            return true;
        }
        if (!frame.contains(point))
            return false;
        m_list->open(item.content->pr);
        return true;
    }
    // Errors, empty sections and the spinner do not react to clicks.
    default:
        return false;
    }
}

bool PanelDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    const PanelItem &item = itemAt(index);
    QString tip;
    if (item.kind == PanelItem::Kind::row) {
        tip = PRRowPainter::toolTipAt(*item.content, prRowRect(item, labelRect(item, option.rect)), event->pos());
    } else if (item.kind == PanelItem::Kind::stackHeader) {
        tip = StackHeader::toolTipAt(*item.stack, labelRect(item, option.rect), event->pos());
    }
    // The other kinds pass an empty tip. The event counts as handled either way, so the base class
    // adds no tooltip of its own.
    RowListView::showToolTip(event, view, tip);
    return true;
}
