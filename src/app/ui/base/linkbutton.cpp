/*
 * Paints a button as one line of text, after a symbol if it has one. With an address, its own
 * click handler passes that address to Links, which may refuse it. The size hint and the painting
 * use the same sums for symbol and gap, so a change to one must be made in both.
 */
#include "linkbutton.h"

#include "links.h"
#include "palette.h"
#include "symbols.h"

#include <QPainter>

namespace {
constexpr int symbolGap = 4;
}

LinkButton::LinkButton(QString text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

LinkButton::LinkButton(QString text, QUrl url, QString symbol, QWidget *parent)
    : LinkButton(std::move(text), parent)
{
    m_url = std::move(url);
    m_symbol = std::move(symbol);
    // Replaces the tab focus set by the delegated constructor: links with an address stay out of
    // the tab order.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { Links::openWebLink(m_url); });
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a text height of 16 the symbol is 14 wide plus a gap of 4, so the text starts at 18, as
    // in paintEvent().
    const int symbol = m_symbol.isEmpty() ? 0 : metrics.height() - 2 + symbolGap;
    return { symbol + metrics.horizontalAdvance(text()) + 1, metrics.height() };
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = isDown() ? Palette::accent().darker(130) : Palette::accent();
    const QFontMetrics metrics(font());
    int x = 0;
    if (!m_symbol.isEmpty()) {
        const int size = metrics.height() - 2;
        Symbols::paint(&painter, QRectF(0, (height() - size) / 2.0, size, size), m_symbol, color);
        x = size + symbolGap;
    }
    QFont shown = font();
    shown.setUnderline(underMouse());
    painter.setFont(shown);
    painter.setPen(color);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(text(), Qt::ElideRight, width() - x));
}
