/*
 * Keeps the whole text and cuts it afresh at each painting to the width of that moment, so a
 * resize needs no work here.
 */
#include "elidedlabel.h"

#include "plaintext.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QString text, QWidget *parent, Qt::TextElideMode mode)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PlainText::setToolTip(this, m_text);
}

void ElidedLabel::setText(QString text)
{
    m_text = std::move(text);
    PlainText::setToolTip(this, m_text);
    // The size hint depends on the text, so the layout must ask again; update() alone would only
    // repaint.
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, width());
}

QSize ElidedLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Independent of the text, so a layout can squeeze a long label down to about four letters.
    return { fontMetrics().horizontalAdvance(QStringLiteral("mm…mm")), fontMetrics().height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
