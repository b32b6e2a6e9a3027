/*
 * Reconciles a column of keyed widgets with a wanted list in one of two ways. layOut() rebuilds
 * the order exactly and discards what is left over; holdStill() hides, shows and appends but never
 * reorders. Both keep m_rows in the layout's order, and setRows() then refreshes the rows on show,
 * new or kept.
 */
#include "steadyrows.h"

#include "discard.h"

#include <QHash>
#include <QSet>
#include <QVBoxLayout>

SteadyRows::SteadyRows(int spacing, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void SteadyRows::setRows(const QList<Row> &rows, std::optional<QPoint> pointer)
{
    if (pointer)
        holdStill(rows, *pointer);
    else
        layOut(rows);
    // Rows that holdStill() left waiting have no widget yet, so row() gives null and they are
    // skipped until a later call.
    for (const Row &row : rows) {
        if (QWidget *shown = this->row(row.key); shown && row.refresh)
            row.refresh(shown);
    }
}

QWidget *SteadyRows::row(const QString &key) const
{
    for (const auto &[shownKey, widget] : m_rows) {
        if (shownKey == key && !widget->isHidden())
            return widget;
    }
    return nullptr;
}

void SteadyRows::layOut(const QList<Row> &rows)
{
    QHash<QString, QWidget *> kept;
    for (const auto &[key, widget] : std::as_const(m_rows))
        kept.insert(key, widget);
    // Deleting a layout item leaves its widget alive, so the kept ones can be added again in the
    // new order.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_rows.clear();
    for (const Row &row : rows) {
        // Taking the key out leaves in kept just the widgets to discard. A hidden empty place is
        // shown again here if its key is back.
        QWidget *widget = kept.take(row.key);
        if (widget)
            widget->show();
        else
            widget = made(row);
        m_layout->addWidget(widget);
        m_rows.append({ row.key, widget });
    }
    for (QWidget *gone : std::as_const(kept))
        Discard::widget(gone);
}

void SteadyRows::holdStill(const QList<Row> &rows, QPoint pointer)
{
    QSet<QString> wanted;
    for (const Row &row : rows)
        wanted.insert(row.key);
    QSet<QString> placed;
    for (const auto &[key, widget] : std::as_const(m_rows)) {
        // Hidden, a row keeps its space (see made()): a row gone leaves its place empty, and
        // takes it again if its key comes back.
        widget->setVisible(wanted.contains(key));
        placed.insert(key);
    }
    // A row added at the end pushes down whatever lies below the column.
    if (pointer.y() >= height())
        return;
    // With A, B, C shown and A, D, C wanted, B is hidden in place and D goes below C; a later
    // layOut() of the same list gives A, D, C.
    for (const Row &row : rows) {
        if (placed.contains(row.key))
            continue;
        QWidget *widget = made(row);
        m_layout->addWidget(widget);
        m_rows.append({ row.key, widget });
    }
}

QWidget *SteadyRows::made(const Row &row)
{
    QWidget *widget = row.make(this);
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return widget;
}
