/*
 * Breaks the text into lines for the current width and fixes the label's height to them.
 * relayout() does both and runs at construction, on each resize and on a font change, since the
 * breaks depend on width and font.
 */
#include "clampedlabel.h"

#include "clampedtext.h"
#include "plaintext.h"

#include <QEvent>

ClampedLabel::ClampedLabel(QString text, int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_text(std::move(text))
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false); // the lines are broken here, so that what is measured is what is drawn
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PlainText::setToolTip(this, m_text);
    relayout();
}

// The preferred width is that of the whole text on one line with its white space collapsed; the
// height is the one relayout() has set.
QSize ClampedLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(m_text.simplified()) + 1, height() };
}

QSize ClampedLabel::minimumSizeHint() const
{
    return { fontMetrics().horizontalAdvance(QStringLiteral("mm…")), height() };
}

void ClampedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void ClampedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void ClampedLabel::relayout()
{
    const QMargins margins = contentsMargins();
    // Before a real layout the margins could use up the width, so at least one pixel is kept.
    const int width = std::max(1, this->width() - margins.left() - margins.right());
    const QStringList lines = ClampedText::lines(m_text, font(), width, m_maxLines);
    if (lines != m_lines) {
        m_lines = lines;
        setText(lines.join(QLatin1Char('\n')));
    }
    const int height = fontMetrics().lineSpacing() * int(m_lines.size()) + margins.top() + margins.bottom() + 2;
    // Fixing the height can cause another resize and so another relayout(); this check ends that
    // loop. The minimum is compared too, because a height may match by chance without being fixed
    // yet.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}
