/*
 * Shows the model's sections in a scroll area that makes row widgets only near the visible part. A
 * rebuild flattens the model into m_items, ordered from top to bottom in content coordinates;
 * placeWidgets() then keeps, reuses, makes or drops widgets around the scroll position. Headers,
 * empty texts and errors have no widget and are painted on the viewport. Heights of rows start as
 * estimates and are corrected once a widget is measured, which moves the items below. Items point
 * into m_stacks and m_sectionIndex by index, so the three lists are refilled together.
 */
#include "panellist.h"

#include "appmodel.h"
#include "discard.h"
#include "hoverrow.h"
#include "palette.h"
#include "panelrows.h"
#include "panelsections.h"
#include "spinner.h"
#include "symbols.h"
#include "textstyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int sideInset = 6;
constexpr int topInset = 10;
constexpr int blockSpacing = 14;
constexpr int headerHeight = 20;
// The 4 above and below are the insets paintEmpty() takes off again, leaving 15 for the text.
constexpr int emptyHeight = 4 + 15 + 4;
constexpr int spinnerHeight = 60;
// Space above a stack header's widget: measure() adds it to the height and placeWidgetsOnce()
// shifts the widget down by it.
constexpr int stackHeaderTop = 4;
// Rows made beyond the visible part, so that a short scroll shows rows at once.
constexpr int overscan = 120;

QFont headerFont()
{
    return TextStyle::font(TextStyle::Style::caption2, QFont::DemiBold);
}

QFont calloutFont()
{
    return TextStyle::font(TextStyle::Style::callout);
}

}

PanelList::PanelList(AppModel *model, Callbacks callbacks, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_callbacks(std::move(callbacks))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(19);
}

bool PanelList::showsAlready(const QSet<QString> &collapsed) const
{
    // The last test compares the spinner with the data: a spinner beside a loaded dashboard, or no
    // spinner without one, asks for a rebuild.
    if (m_items.isEmpty() || collapsed != m_collapsed || m_model->error() != m_error
        || m_model->dashboard().has_value() == showsSpinner())
        return false;
    // Equal lists that share their data compare at once; the model shares them while nothing
    // changed, as after a refresh that found the same pull requests.
    qsizetype shown = 0;
    for (int i = 0; i < PanelSections::all().size(); ++i) {
        const QList<PRStack> &stacks = m_model->stacks(PanelSections::all()[i].section);
        if (PanelSections::all()[i].section == FocusSection::pinned && stacks.isEmpty())
            continue;
        // Here `shown` counts the sections that would be listed now, in step with the kept ones. A
        // pinned section that came or went makes the section indexes differ.
        if (shown >= m_stacks.size() || m_sectionIndex[shown] != i || m_stacks[shown] != stacks)
            return false;
        ++shown;
    }
    // Kept sections left over at the end mean that one has gone.
    return shown == m_stacks.size();
}

void PanelList::rebuild(const QSet<QString> &collapsed)
{
    if (showsAlready(collapsed))
        return;
    rebuildNow(collapsed);
}

void PanelList::rebuildNow(const QSet<QString> &collapsed)
{
    // Must come before the lists are cleared: the pool's keys are worked out from the old items
    // and stacks.
    poolWidgets();
    m_collapsed = collapsed;
    // Copied before the error item is added, because errorHeight() measures this copy.
    m_error = m_model->error();
    m_items.clear();
    m_stacks.clear();
    m_sectionIndex.clear();
    m_cursor = topInset;
    m_gap = 0;
    if (m_error)
        addItem({ Kind::error, 0, errorHeight() });
    if (m_model->dashboard()) {
        const QList<PanelSections::Section> &all = PanelSections::all();
        for (int i = 0; i < all.size(); ++i) {
            const QList<PRStack> &stacks = m_model->stacks(all[i].section);
            if (all[i].section == FocusSection::pinned && stacks.isEmpty())
                continue;
            // The gap waits in m_gap until addItem() gives it to the next item, the section's
            // header. With two collapsed sections and no error the first header spans 10 to 30 and
            // the second starts at 44.
            if (!m_items.isEmpty())
                m_gap = blockSpacing;
            // A skipped pinned section makes positions in m_stacks differ from those in
            // PanelSections::all(); this list leads back from the first to the second.
            m_sectionIndex.append(i);
            // Needed before addSection(), whose height estimates look the stack up in m_stacks.
            m_stacks.append(stacks);
            addSection(int(m_stacks.size()) - 1, stacks, collapsed.contains(all[i].title));
        }
    } else if (!m_error) {
        // The spinner is the sole item when it is there, so showsSpinner() need only look at the
        // first.
        addItem({ Kind::spinner, 0, spinnerHeight });
    }
    m_contentHeight = m_cursor + topInset;
    updateScrollRange();
    placeWidgets();
    viewport()->update();
}

void PanelList::addSection(int index, const QList<PRStack> &stacks, bool collapsed)
{
    addItem({ Kind::header, 0, headerHeight, index });
    if (collapsed)
        return;
    if (stacks.isEmpty()) {
        addItem({ Kind::empty, 0, emptyHeight, index });
        return;
    }
    for (int s = 0; s < stacks.size(); ++s) {
        if (!stacks[s].isStack()) {
            // A single pull request gets a padding of 3 above and below; the rows of a stack get 0
            // and sit close together.
            addItem(estimated({ Kind::row, 0, 0, index, s, 0, 3 }));
            continue;
        }
        addItem(estimated({ Kind::stackHeader, 0, 0, index, s }));
        for (int e = 0; e < stacks[s].entries.size(); ++e)
            addItem(estimated({ Kind::row, 0, 0, index, s, e, 0 }));
    }
}

void PanelList::addItem(Item item)
{
    // The gap is stored with the item so that layOut() can apply it again when heights change.
    item.gap = m_gap;
    m_gap = 0;
    item.top = m_cursor + item.gap;
    m_cursor = item.top + item.height;
    m_items.append(item);
}

void PanelList::layOut()
{
    // Only tops are worked out anew; order, gaps and heights stay. When a row at 30 has grown from
    // 24 to 40, an item following without a gap moves from 54 to 70.
    int cursor = topInset;
    for (Item &item : m_items) {
        item.top = cursor + item.gap;
        cursor = item.top + item.height;
    }
    m_contentHeight = cursor + topInset;
    updateScrollRange();
}

PanelList::Item PanelList::estimated(Item item)
{
    // A row's height is known once its widget was made (rows with long titles wrap); until
    // then it is that of a sample row of one line.
    const auto known = m_knownHeights.constFind(heightKey(item));
    if (known != m_knownHeights.cend()) {
        item.height = *known;
        return item;
    }
    // Kinds stay apart as long as the padding is below 100; the rows here use 0 and 3.
    const int sampleKey = int(item.kind) * 100 + item.padding;
    auto sample = m_sampleHeights.constFind(sampleKey);
    if (sample == m_sampleHeights.cend()) {
        // The tallest row of one line: one with a status pill beside its title.
        PRStack stack;
        stack.entries = { PRStack::Entry {}, PRStack::Entry {} };
        stack.entries[0].pr.checks.state = CheckState::failure;
        QWidget *widget = item.kind == Kind::row ? PanelRows::prRow(m_model, stack.root(), true, nullptr)
                                                 : PanelRows::stackHeader(m_model, stack, nullptr);
        sample = m_sampleHeights.insert(sampleKey, measure(widget, item));
        // The sample has no parent and served just for measuring, so it is deleted here.
        delete widget;
    }
    item.height = *sample;
    return item;
}

QString PanelList::heightKey(const Item &item) const
{
    // The section is not part of the key, so a pull request keeps its measured height when it
    // moves to another one. The letter separates a stack's row from a single one, as different
    // functions build them.
    const PRStack &stack = stackOf(item);
    const QString &id = item.kind == Kind::row ? prOf(item).id : stack.id();
    return QString::number(int(item.kind)) + u'|' + QString::number(item.padding) + u'|'
        + (stack.isStack() ? u's' : u'p') + id;
}

int PanelList::measure(QWidget *widget, const Item &item) const
{
    if (item.kind == Kind::stackHeader)
        return widget->sizeHint().height() + stackHeaderTop;
    // The samples of estimated() are bare labels, while the live rows are wrapped in a HoverRow;
    // both end up measured by their label.
    auto *row = qobject_cast<HoverRow *>(widget);
    QWidget *label = row ? row->label() : widget;
    // The 16 are HoverRow's side margins of 8. A viewport of 408 gives a row of 396 and a label of
    // 380; a label 30 high with padding 3 then makes an item of 36.
    const int width = rowWidth() - 16;
    const int height = label->hasHeightForWidth() ? label->heightForWidth(width) : label->sizeHint().height();
    return height + 2 * item.padding;
}

int PanelList::rowWidth() const
{
    // Before the first layout the viewport has no width yet: the panel's own then serves.
    const int viewportWidth = viewport()->width() > 100 ? viewport()->width() : 408;
    return viewportWidth - 2 * sideInset;
}

int PanelList::errorHeight() const
{
    // Takes off what paintError() does, 6 on either side and 20 for the mark, so that the text
    // wraps at the same places in both.
    const int width = rowWidth() - 12 - 20;
    const QFontMetrics metrics(calloutFont());
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft, m_error.value_or(QString()));
    // At least 16, which leaves room for the mark of 15 beside a short text; the 4 are the insets
    // of 2 above and below.
    return std::max(bounds.height(), 16) + 4;
}

const PRStack &PanelList::stackOf(const Item &item) const
{
    // For rows and stack headers only: the other kinds name no stack. The section is a position in
    // m_stacks, not in PanelSections::all().
    return m_stacks[item.section][item.stack];
}

const PullRequest &PanelList::prOf(const Item &item) const
{
    return stackOf(item).entries[item.entry].pr;
}

QWidget *PanelList::makeWidget(const Item &item)
{
    if (item.kind == Kind::spinner)
        return new Spinner(16, viewport());
    const PRStack &stack = stackOf(item);
    if (item.kind == Kind::stackHeader)
        return PanelRows::stackHeader(m_model, stack, viewport());
    const bool showAuthor = PanelSections::all()[m_sectionIndex[item.section]].showAuthor;
    const PullRequest &pr = prOf(item);
    QWidget *label = stack.isStack()
        ? PanelRows::stackEntryRow(m_model, stack, stack.entries[item.entry], showAuthor, nullptr)
        : PanelRows::prRow(m_model, pr, showAuthor, nullptr);
    // The action holds a copy of the pull request, since `pr` refers into m_stacks, which the next
    // rebuild clears. HoverRow takes over the label, made without a parent above.
    auto *row = new HoverRow(
        item.padding, label, [open = m_callbacks.open, pr] { open(pr); }, viewport());
    AppModel *model = m_model;
    row->setMenu([model, pr](QMenu *menu) { PanelRows::fillMenu(menu, model, pr); });
    return row;
}

QRect PanelList::itemRect(const Item &item) const
{
    // From content to viewport coordinates: an item at 200 with the bar at 150 is placed at 50.
    // The spinner ignores this and fills the viewport.
    const int top = item.top - verticalScrollBar()->value();
    if (item.kind == Kind::spinner)
        return QRect(0, 0, viewport()->width(), viewport()->height());
    return QRect(sideInset, top, viewport()->width() - 2 * sideInset, item.height);
}

void PanelList::placeWidgets()
{
    // Rows made for the first time may turn out taller than estimated; lay out again then.
    for (int pass = 0; pass < 3 && placeWidgetsOnce(); ++pass)
        layOut();
    // Not before the passes are over, as a later one may still find a row in the pool.
    dropPool();
}

bool PanelList::placeWidgetsOnce()
{
    bool resized = false;
    const int first = verticalScrollBar()->value() - overscan;
    const int last = verticalScrollBar()->value() + viewport()->height() + overscan;
    // The binary search relies on item bottoms never decreasing down the list, which addItem() and
    // layOut() ensure.
    auto begin = std::partition_point(
        m_items.cbegin(), m_items.cend(), [&](const Item &item) { return item.top + item.height < first; });
    QHash<int, QWidget *> kept;
    for (auto it = begin; it != m_items.cend() && it->top <= last; ++it) {
        if (it->kind != Kind::row && it->kind != Kind::stackHeader && it->kind != Kind::spinner)
            continue;
        const int index = int(it - m_items.cbegin());
        // Widgets still in range are taken out of m_live, so what stays behind there has left the
        // range.
        QWidget *widget = m_live.take(index);
        if (!widget)
            widget = takePooled(*it);
        if (!widget) {
            widget = makeWidget(*it);
            if (it->kind != Kind::spinner) {
                const int height = measure(widget, *it);
                // Stored even when the estimate was right, so that the next rebuild starts from
                // the measured value.
                m_knownHeights.insert(heightKey(*it), height);
                if (height != it->height) {
                    // The tops of the items below are out of date from here until the caller runs
                    // layOut(), which the return value asks for.
                    m_items[index].height = height;
                    resized = true;
                }
            }
        }
        const QRect frame = itemRect(*it);
        if (it->kind == Kind::spinner) {
            const QSize size = widget->sizeHint();
            widget->setGeometry(QRect(frame.center() - QPoint(size.width() / 2, size.height() / 2), size));
        } else if (it->kind == Kind::stackHeader) {
            // The inset of 8 equals HoverRow's side margin, so the header lines up with the labels
            // of the rows.
            widget->setGeometry(frame.adjusted(8, stackHeaderTop, -8, 0));
        } else {
            widget->setGeometry(frame);
        }
        widget->show();
        kept.insert(index, widget);
    }
    // Discards the widgets outside the range; those still in use are in `kept`.
    dropWidgets();
    m_live = std::move(kept);
    return resized;
}

QString PanelList::reuseKey(const Item &item) const
{
    // Uses the index in PanelSections::all(), which stays the same when the pinned section appears
    // or goes, while item.section would shift. Section and entry are included because one pull
    // request may be listed in several places, each with its own widget.
    return QString::number(int(item.kind)) + u'|' + QString::number(m_sectionIndex[item.section]) + u'|'
        + stackOf(item).id() + u'|' + QString::number(item.entry);
}

void PanelList::poolWidgets()
{
    // Rows that show the same pull request in the same place again are kept: they follow the
    // model themselves, and making rows is most of what a rebuild costs.
    for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
        const Item &item = m_items[it.key()];
        if (item.kind == Kind::spinner) {
            Discard::widget(it.value());
            continue;
        }
        // The stack is copied along because m_stacks is cleared next and takePooled() compares
        // against it.
        m_pool.insert(reuseKey(item), Pooled { it.value(), stackOf(item) });
    }
    m_live.clear();
}

QWidget *PanelList::takePooled(const Item &item)
{
    if (item.kind == Kind::spinner || m_pool.isEmpty())
        return nullptr;
    const auto found = m_pool.find(reuseKey(item));
    // A matching key is not enough: the widget was built from the old stack, and its click and
    // menu hold the old pull request, so the data must be equal too.
    if (found == m_pool.end() || found->stack != stackOf(item))
        return nullptr;
    QWidget *widget = found->widget;
    // Removed from the pool, or dropPool() would discard a widget that is in use again.
    m_pool.erase(found);
    return widget;
}

void PanelList::dropPool()
{
    for (const Pooled &pooled : std::as_const(m_pool))
        Discard::widget(pooled.widget);
    m_pool.clear();
}

void PanelList::dropWidgets()
{
    for (QWidget *widget : std::as_const(m_live))
        Discard::widget(widget);
    m_live.clear();
}

void PanelList::updateScrollRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // A smaller range can move the bar's value, which calls scrollContentsBy() and so
    // placeWidgets() at once; the items must therefore be complete before this runs.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

QList<PanelList::SectionView> PanelList::sections() const
{
    QList<SectionView> views;
    for (int i = 0; i < m_stacks.size(); ++i) {
        const PanelSections::Section &section = PanelSections::all()[m_sectionIndex[i]];
        SectionView view { section.title, PanelSections::count(m_stacks[i]), m_collapsed.contains(section.title), {} };
        if (!view.collapsed && view.count == 0)
            view.emptyText = section.emptyText;
        views.append(view);
    }
    return views;
}

QRect PanelList::headerRect(const QString &title) const
{
    for (const Item &item : m_items) {
        if (item.kind == Kind::header && PanelSections::all()[m_sectionIndex[item.section]].title == title)
            return itemRect(item);
    }
    return {};
}

QList<std::pair<HoverRow *, PullRequest>> PanelList::liveRows() const
{
    // A hash has no order; sorting the item indexes gives the rows from top to bottom.
    QList<int> indexes = m_live.keys();
    std::sort(indexes.begin(), indexes.end());
    QList<std::pair<HoverRow *, PullRequest>> rows;
    for (int index : indexes) {
        // The cast holds because makeWidget() returns a HoverRow for this kind.
        if (m_items[index].kind == Kind::row)
            rows.append({ static_cast<HoverRow *>(m_live.value(index)), prOf(m_items[index]) });
    }
    return rows;
}

bool PanelList::showsSpinner() const
{
    return !m_items.isEmpty() && m_items.first().kind == Kind::spinner;
}

void PanelList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // The event's rectangle is in viewport coordinates; adding the scroll value makes it
    // comparable with item tops.
    const int first = verticalScrollBar()->value() + event->rect().top();
    const int last = verticalScrollBar()->value() + event->rect().bottom();
    auto begin = std::partition_point(
        m_items.cbegin(), m_items.cend(), [&](const Item &item) { return item.top + item.height < first; });
    for (auto it = begin; it != m_items.cend() && it->top <= last; ++it) {
        if (it->kind == Kind::header)
            paintHeader(&painter, *it);
        else if (it->kind == Kind::empty)
            paintEmpty(&painter, *it);
        else if (it->kind == Kind::error)
            paintError(&painter, *it);
    }
}

void PanelList::paintHeader(QPainter *painter, const Item &item) const
{
    const PanelSections::Section &section = PanelSections::all()[m_sectionIndex[item.section]];
    const bool collapsed = m_collapsed.contains(section.title);
    QRect frame = itemRect(item).adjusted(6, 0, -6, 0);
    const QRectF chevron(frame.left(), frame.center().y() - 5, 10, 10);
    Symbols::paint(painter, chevron.adjusted(1, 1, -1, -1),
        collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"), Palette::tertiary());
    const QFont font = headerFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QString title = section.title.toUpper();
    // Past the chevron's box of 10 and a gap of 4; the count follows the title after another 4.
    int x = frame.left() + 10 + 4;
    painter->setPen(Palette::secondary());
    painter->drawText(QRect(x, frame.top(), metrics.horizontalAdvance(title) + 1, frame.height()),
        Qt::AlignLeft | Qt::AlignVCenter, title);
    x += metrics.horizontalAdvance(title) + 4;
    painter->setPen(Palette::tertiary());
    painter->drawText(QRect(x, frame.top(), frame.right() - x, frame.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QString::number(PanelSections::count(m_stacks[item.section])));
}

void PanelList::paintEmpty(QPainter *painter, const Item &item) const
{
    const PanelSections::Section &section = PanelSections::all()[m_sectionIndex[item.section]];
    const QRect frame = itemRect(item).adjusted(8, 4, -8, -4);
    painter->setFont(calloutFont());
    painter->setPen(Palette::tertiary());
    // The item has a fixed height of one line, so a long text is cut with an ellipsis instead of
    // wrapping.
    painter->drawText(frame, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(calloutFont()).elidedText(section.emptyText, Qt::ElideRight, frame.width()));
}

void PanelList::paintError(QPainter *painter, const Item &item) const
{
    const QRect frame = itemRect(item).adjusted(6, 2, -6, -2);
    Symbols::paint(
        painter, QRectF(frame.left(), frame.top(), 15, 15), QStringLiteral("exclamationmark.triangle"), Palette::red());
    painter->setFont(calloutFont());
    painter->setPen(Palette::red());
    painter->drawText(
        frame.adjusted(20, 0, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_error.value_or(QString()));
}

void PanelList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        // Text wraps differently at another width, so the measured and sample heights no longer
        // hold.
        m_knownHeights.clear();
        m_sampleHeights.clear();
        // Not rebuild(), which would return early because the data has not changed.
        return rebuildNow(m_collapsed);
    }
    updateScrollRange();
    placeWidgets();
}

void PanelList::scrollContentsBy(int, int)
{
    // The distances are not needed: itemRect() reads the new value from the scroll bar. Placing
    // moves the widgets, and the update redraws the painted items.
    placeWidgets();
    viewport()->update();
}

bool PanelList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Headers are painted, not widgets, so a click on one is found by comparing rectangles.
        for (const Item &item : std::as_const(m_items)) {
            if (item.kind == Kind::header && mouse->button() == Qt::LeftButton
                && itemRect(item).contains(mouse->position().toPoint())) {
                if (m_callbacks.toggle)
                    m_callbacks.toggle(PanelSections::all()[m_sectionIndex[item.section]].title);
                // Returns straight after the callback: toggling may rebuild the list and replace
                // the items this loop walks over.
                return true;
            }
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PanelList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The painted items take their colours while painting, so a new palette needs just a repaint.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}
