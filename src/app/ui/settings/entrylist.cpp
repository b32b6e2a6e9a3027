/*
 * Keeps a column of rows in step with m_items, above a field for new entries. Edits by add and
 * remove go through setItems and are then announced with edited; setItems itself emits nothing, so
 * an owner can hand in a list without hearing it back.
 */
#include "entrylist.h"

#include "discard.h"
#include "entryrow.h"
#include "typedlist.h"

#include <QLineEdit>
#include <QVBoxLayout>

EntryList::EntryList(QString prompt, SymbolFor symbol, QWidget *parent)
    : QWidget(parent)
    , m_symbol(std::move(symbol))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    layout->addLayout(m_rows);
    m_addRow = new AddRow(QStringLiteral("Add"), prompt, this);
    connect(m_addRow, &AddRow::submitted, this, &EntryList::add);
    layout->addWidget(m_addRow);
}

void EntryList::setItems(const QStringList &items)
{
    if (items == m_items)
        return;
    m_items = items;
    rebuild();
}

void EntryList::add()
{
    const QStringList result = TypedList::added(m_items, m_addRow->field()->text());
    m_addRow->field()->setText(QString());
    setItems(result);
    Q_EMIT edited(result);
}

void EntryList::remove(const QString &entry)
{
    // Works on a copy, since setItems compares with m_items and would skip the rebuild if that had
    // been changed in place.
    QStringList result = m_items;
    result.removeAll(entry);
    setItems(result);
    Q_EMIT edited(result);
}

void EntryList::rebuild()
{
    Discard::layoutItems(m_rows);
    for (const QString &entry : std::as_const(m_items)) {
        // The handler captures the entry by value, because the loop's reference points into
        // m_items, which the next edit replaces.
        m_rows->addWidget(new EntryRow(
            m_symbol(entry), entry, QStringLiteral("Remove ") + entry, [this, entry] { remove(entry); }, this));
    }
}
