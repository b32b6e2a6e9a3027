#include "emptystate.h"

#include "palette.h"
#include "symbols.h"
#include "textstyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The widest a wrapped title or description asks to be.
constexpr int readableWidth = 420;

}

EmptyState::EmptyState(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(8);
    layout->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(TextStyle::font(TextStyle::Style::title2, QFont::DemiBold));
    m_description = new QLabel(this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_description->setFont(TextStyle::font(TextStyle::Style::body));
    layout->addWidget(m_icon);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addStretch(1);
}

void EmptyState::set(const QString &symbol, const QString &title, const QString &description)
{
    m_symbol = symbol;
    m_title->setText(title);
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    // Wrapped labels would otherwise ask for a narrow column when the state is shown at its
    // own size: keep short texts on one line and long ones at a readable width.
    m_title->setMinimumWidth(qMin(QFontMetrics(m_title->font()).horizontalAdvance(title) + 2, readableWidth));
    m_description->setMinimumWidth(
        qMin(QFontMetrics(m_description->font()).horizontalAdvance(description) + 2, readableWidth));
    restyle();
}

QString EmptyState::title() const
{
    return m_title->text();
}

QFont EmptyState::titleFont() const
{
    return m_title->font();
}

QString EmptyState::description() const
{
    return m_description->text();
}

void EmptyState::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void EmptyState::restyle()
{
    m_icon->setPixmap(Symbols::pixmap(m_symbol, 40, Palette::secondary(), devicePixelRatioF()));
    QPalette palette = m_description->palette();
    palette.setColor(QPalette::WindowText, Palette::secondary());
    m_description->setPalette(palette);
}
