// The comment cards over the diff's rows: making them, measuring them and placing them.

#include "diffcardhost.h"

#include "commentcomposer.h"
#include "commentthreadview.h"
#include "discard.h"
#include "draftcommentview.h"

#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cmath>
#include <memory>

DiffCardHost::DiffCardHost(DiffController *controller, QWidget *viewport, QWidget *sizerParent)
    : m_controller(controller)
    , m_viewport(viewport)
    , m_sizer(new QWidget(sizerParent))
{
    // The sizer is never seen. It only gives cards under measurement a parent whose font and style
    // they can inherit.
    m_sizer->setAttribute(Qt::WA_DontShowOnScreen);
    m_sizer->hide();
}

CommentComposer *DiffCardHost::composerWidget() const
{
    // Finds nothing when the composer's row is out of view, even though a composer may be open.
    for (QWidget *widget : m_widgets) {
        if (auto *composer = qobject_cast<CommentComposer *>(widget))
            return composer;
    }
    return nullptr;
}

// The card comes back without a parent, so the caller has to parent or own it. Its callbacks
// capture ids and a guarded controller pointer, not the row or list references, which may not
// outlast the card.
QWidget *DiffCardHost::makeCommentWidget(const Row &row)
{
    const int inset = int(std::round(m_controller->textOrigin()));
    const QPointer<DiffController> controller(m_controller);
    switch (row.kind) {
    case Row::Kind::thread: {
        const CommentThread &thread = m_controller->threads()[row.index];
        return new CommentThreadView(thread, inset, [controller, id = thread.id()] {
            if (controller)
                controller->openReply(id);
        });
    }
    case Row::Kind::draft: {
        const DraftComment &draft = m_controller->drafts()[row.index];
        return new DraftCommentView(draft, inset, [controller, id = draft.id] {
            if (controller && controller->actions().deleteDraft)
                controller->actions().deleteDraft(id);
        });
    }
    case Row::Kind::composer: {
        // Dereferenced unchecked: a composer row may only be passed in while a composer is open.
        const auto &target = *m_controller->composer();
        return new CommentComposer(
            m_controller->composerState(), m_controller->composerTitle(), target.replyTo.has_value(), inset,
            m_controller->actions().commentNowTitle,
            [controller] {
                if (controller)
                    controller->submitComposer(false);
            },
            [controller] {
                if (controller)
                    controller->submitComposer(true);
            },
            [controller] {
                if (controller)
                    controller->cancelComposer();
            });
    }
    default:
        return nullptr;
    }
}

QString DiffCardHost::widgetKey(const Row &row) const
{
    if (row.kind == Row::Kind::composer)
        return QStringLiteral("composer|") + m_controller->composerTitle() + QLatin1Char('|')
            + m_controller->actions().commentNowTitle;
    return m_controller->commentKey(row);
}

int DiffCardHost::heightForWidth(QWidget *widget, int width)
{
    // Polishing applies the style's fonts and margins, and activating the layout brings its sizes
    // up to date; both must come before the height is read.
    widget->ensurePolished();
    if (QLayout *layout = widget->layout()) {
        layout->activate();
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    }
    return widget->sizeHint().height();
}

int DiffCardHost::measure(const Row &row, int width)
{
    // A card about to show is measured as it is and kept; others are built in the hidden sizer.
    if (QWidget *shown = m_widgets.value(widgetKey(row)))
        return heightForWidth(shown, width);
    if (m_measuringVisible) {
        QWidget *widget = makeCommentWidget(row);
        if (!widget)
            return DiffMetrics::minimumCardRowHeight;
        widget->setParent(m_viewport);
        m_widgets.insert(widgetKey(row), widget);
        return heightForWidth(widget, width);
    }
    // This card lives only for the measurement and is deleted on return.
    std::unique_ptr<QWidget> widget(makeCommentWidget(row));
    if (!widget)
        return DiffMetrics::minimumCardRowHeight;
    widget->setParent(m_sizer);
    return heightForWidth(widget.get(), width);
}

void DiffCardHost::measureVisible(const QList<int> &rows)
{
    // The flag makes measure() calls that run inside measureRows() parent their cards to the
    // viewport and keep them, so place() finds them ready.
    m_measuringVisible = true;
    m_controller->measureRows(rows);
    m_measuringVisible = false;
}

bool DiffCardHost::changedSize(int r) const
{
    const Row &row = m_controller->rows()[size_t(r)];
    QWidget *widget = m_widgets.value(widgetKey(row));
    if ((row.kind != Row::Kind::thread && row.kind != Row::Kind::draft && row.kind != Row::Kind::composer) || !widget
        || !m_controller->isMeasured(r))
        return false;
    // A height below this floor counts as the floor, so a small card that shrinks further is not
    // reported as changed.
    const int least = row.kind == Row::Kind::composer ? DiffMetrics::composerHeight : DiffMetrics::minimumCardRowHeight;
    return std::max(heightForWidth(widget, m_controller->measureWidth()), least) != m_controller->rowHeight(r);
}

void DiffCardHost::place(qint64 top, qint64 bottom)
{
    QSet<QString> shown;
    const auto &rows = m_controller->rows();
    // rowAt() may give a negative index, so the walk starts at row 0 at the earliest.
    for (int r = std::max(0, m_controller->rowAt(top)); r >= 0 && r < int(rows.size()); ++r) {
        const qint64 rowTop = m_controller->rowTop(r);
        if (rowTop >= bottom)
            break;
        const Row &row = rows[size_t(r)];
        if (row.kind != Row::Kind::thread && row.kind != Row::Kind::draft && row.kind != Row::Kind::composer)
            continue;
        const QString key = widgetKey(row);
        // A missing key is inserted here as null and filled in below. The reference holds because
        // nothing else is inserted into the hash meanwhile, and the kinds let through above are
        // exactly those makeCommentWidget() builds a card for.
        QWidget *&widget = m_widgets[key];
        if (!widget) {
            widget = makeCommentWidget(row);
            widget->setParent(m_viewport);
        }
        // Content positions become viewport positions: with `top` at 1000, a row at 1200 lands at
        // y 200, and one starting at 960 lands at -40, partly cut off.
        widget->setGeometry(0, int(rowTop - top), m_viewport->width(), m_controller->rowHeight(r));
        // Setting a parent hides a widget, so a card needs an explicit show even when it was made
        // while measuring.
        widget->show();
        shown.insert(key);
    }
    // Runs after the walk, when `shown` is complete. Cards made for measuring whose rows are not
    // in the band go too.
    m_widgets.removeIf([&shown](const QHash<QString, QWidget *>::iterator it) {
        if (shown.contains(it.key()))
            return false;
        Discard::widget(it.value());
        return true;
    });
}
