/*
 * Shows a symbol over one or two centred texts and derives its own size from them. set() stores
 * the symbol's name and fills the labels, then restyle() renders the icon. A palette change runs
 * restyle() again, because the colours are fixed in the pixmap and in the description's palette
 * once they are made.
 */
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
    // Hidden, the description takes no room in the layout and counts as zero in sizeHint().
    m_description->setVisible(!description.isEmpty());
    updateGeometry();
    restyle();
}

QSize EmptyState::sizeHint() const
{
    const auto oneLine = [](const QLabel *label) {
        // isHidden() rather than isVisible(): the latter is also false for a shown label while its
        // window is not yet on screen.
        return label->isHidden() ? 0 : QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
    };
    // Texts of 200 and 600 pixels give 600, cut to 420; with a narrower icon and both margins the
    // width is 420 + 48 = 468, and the height is then asked for at that width.
    const int text = qMin(qMax(oneLine(m_title), oneLine(m_description)), readableWidth);
    const int width = qMax(text, m_icon->sizeHint().width()) + 2 * margin;
    return { width, heightForWidth(width) };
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
