#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLayout;
class QLineEdit;
class QPushButton;

// One listed entry of an editable list: its symbol and text, then a borderless remove button
// with the help text `removeHelp`.
class EntryRow : public QWidget
{
    Q_OBJECT

public:
    EntryRow(const QString &symbol, const QString &text, const QString &removeHelp, std::function<void()> remove,
        QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Clicks the remove button (for keyboard users and tests alike).
    void remove();

private:
    QString m_text;
    std::function<void()> m_remove;
};

// The add row under an editable list: a field with a placeholder (Return adds) and an "Add"
// button, disabled while the field holds only spaces and tabs.
class AddRow : public QWidget
{
    Q_OBJECT

public:
    AddRow(const QString &accessibleName, const QString &prompt, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *button() const { return m_button; }
    // Whether the field holds more than spaces and tabs.
    bool hasText() const;

Q_SIGNALS:
    // Return in the field or a click on "Add".
    void submitted();

private:
    QLineEdit *m_field;
    QPushButton *m_button;
};
