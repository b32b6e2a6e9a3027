/*
 * Draws one line of text, cut in the middle when it is too wide. The cut is worked out from the
 * current width at every paint, so no shortened text has to be kept up to date.
 */
#include "elidedlabel.h"

#include "plaintext.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PlainText::setToolTip(this, m_text);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
}

QSize ElidedLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { fontMetrics().horizontalAdvance(QStringLiteral("mm…mm")), fontMetrics().height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The pen follows the widget's palette, so a caller recolours the text by setting WindowText,
    // the default foreground role.
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
