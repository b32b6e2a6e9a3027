/*
 * Builds the two kinds of row an editable list is made of: one shows an entry and offers its
 * removal, the other takes the text of a new entry. Neither row touches the list itself. The entry
 * row calls the function it was given, and the add row emits submitted() and leaves reading,
 * checking and emptying the field to the listener.
 */
#include "entryrow.h"

#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

EntryRow::EntryRow(const QString &symbol, const QString &text, const QString &removeHelp, std::function<void()> remove,
    QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_remove(std::move(remove))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("symbol:") + symbol);
    icon->setPixmap(Symbols::pixmap(symbol, 14, Palette::primary(), devicePixelRatioF()));
    layout->addWidget(icon);
    auto *label = PlainText::label(text, this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 1);
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(Symbols::tinted(QStringLiteral("minus.circle.fill"), Palette::secondary()));
    PlainText::setToolTip(button, removeHelp);
    button->setAccessibleName(removeHelp);
    connect(button, &QToolButton::clicked, this, &EntryRow::remove);
    layout->addWidget(button);
}

void EntryRow::remove()
{
    // The callback may rebuild the list this row belongs to; it runs last.
    if (m_remove)
        m_remove();
}

AddRow::AddRow(const QString &accessibleName, const QString &prompt, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(this);
    m_field->setAccessibleName(accessibleName);
    m_field->setPlaceholderText(prompt);
    m_field->setClearButtonEnabled(false);
    layout->addWidget(m_field, 1);
    m_button = new QPushButton(QStringLiteral("Add"), this);
    // The field starts empty and textChanged reports changes alone, so the first state has to be
    // set here.
    m_button->setEnabled(false);
    layout->addWidget(m_button);
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_button->setEnabled(hasText()); });
    // Return gets here even while the button is disabled, so a listener must cope with a blank
    // field.
    connect(m_field, &QLineEdit::returnPressed, this, &AddRow::submitted);
    connect(m_button, &QPushButton::clicked, this, &AddRow::submitted);
}

bool AddRow::hasText() const
{
    // A field holding two spaces and a tab counts as empty, while " a " counts as text.
    return !Text::trimmedSpacesAndTabs(m_field->text()).isEmpty();
}
