/*
 * Measures and draws a small capsule holding a symbol and a text. `size` and `paint` share the
 * font, the paddings and the symbol formula, so a change to one must be made in the other or the
 * text no longer fits its capsule. The widget adds no drawing of its own: it stores a status,
 * reports `size` as its hint and paints at its origin.
 */
#include "statuspill.h"

#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "textstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 2;
constexpr int symbolGap = 3;
}

namespace StatusPill {

QFont font()
{
    return TextStyle::font(TextStyle::Style::caption2, QFont::DemiBold);
}

QSize size(const StatusInfo &info)
{
    const QFontMetrics metrics(font());
    // The symbol is a square slightly smaller than the text line. With a line height of 14 and a
    // text 40 wide, the symbol is 11 and the pill 12 + 11 + 3 + 40 = 66 by 18.
    const int symbol = metrics.height() - 3;
    const int width = horizontalPadding * 2 + symbol + symbolGap + metrics.horizontalAdvance(info.text);
    return { width, metrics.height() + verticalPadding * 2 };
}

void paint(QPainter *painter, QPoint origin, const StatusInfo &info)
{
    // The painter may belong to a row that goes on drawing, so its font, pen and render hints are
    // put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QSize box = size(info);
    const QRectF rect(origin, box);
    const QColor color = info.qcolor();
    QPainterPath capsule;
    // A radius of half the height makes the ends full half circles.
    capsule.addRoundedRect(rect, box.height() / 2.0, box.height() / 2.0);
    painter->fillPath(capsule, Palette::withAlpha(color, 0.15));
    const QFontMetrics metrics(font());
    const int symbol = metrics.height() - 3;
    const QRectF symbolRect(rect.left() + horizontalPadding, rect.center().y() - symbol / 2.0, symbol, symbol);
    Symbols::paint(painter, symbolRect, info.symbol, color);
    painter->setFont(font());
    painter->setPen(color);
    const QRectF textRect(symbolRect.right() + symbolGap, rect.top(), rect.right() - symbolRect.right(), rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, info.text);
    painter->restore();
}

}

StatusPillWidget::StatusPillWidget(StatusInfo info, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setInfo(std::move(info));
}

void StatusPillWidget::setInfo(StatusInfo info)
{
    m_info = std::move(info);
    // An absent help passes an empty string, which replaces the tooltip of the status shown
    // before.
    PlainText::setToolTip(this, m_info.help.value_or(QString()));
    // The size hint depends on the text, so the layout has to ask again; repainting alone would
    // keep the old width.
    updateGeometry();
    update();
}

QSize StatusPillWidget::sizeHint() const
{
    return StatusPill::size(m_info);
}

QSize StatusPillWidget::minimumSizeHint() const
{
    return sizeHint();
}

void StatusPillWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    StatusPill::paint(&painter, QPoint(0, 0), m_info);
}

namespace CIGlyph {

void paint(QPainter *painter, const QRectF &frame, CheckState state, int size)
{
    const StatusInfo glyph = Status::checkGlyph(state);
    // Centres the square in the frame without scaling to it: size 12 in a 16 by 20 frame starts 2
    // from the left and 4 from the top.
    const QRectF square(frame.center().x() - size / 2.0, frame.center().y() - size / 2.0, size, size);
    Symbols::paint(painter, square, glyph.symbol, glyph.qcolor());
}

}
