#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class AddRow;
class QVBoxLayout;

// An editable list of texts (a reviewer group's reviewers or repositories): a row per entry
// with its symbol and remove button, then a field that adds typed entries (see TypedList).
// The list itself lives elsewhere: the owner hands it in with setItems and stores each edit
// announced by `edited`.
class EntryList : public QWidget
{
    Q_OBJECT

public:
    using SymbolFor = std::function<QString(const QString &entry)>;

    EntryList(QString prompt, SymbolFor symbol, QWidget *parent = nullptr);

    const QStringList &items() const { return m_items; }
    // Shows the list; rebuilds the rows only when it differs from the one shown.
    void setItems(const QStringList &items);

    // Adds the field's typed entries and clears the field.
    void add();
    // Removes every entry equal to this one.
    void remove(const QString &entry);

    AddRow *addRow() const { return m_addRow; }

Q_SIGNALS:
    // The list after an edit made here (also when adding changed nothing).
    void edited(const QStringList &items);

private:
    void rebuild();

    SymbolFor m_symbol;
    QStringList m_items;
    QVBoxLayout *m_rows;
    AddRow *m_addRow;
};
