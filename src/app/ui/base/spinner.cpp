/*
 * Draws a ring of spokes whose fade moves on by one spoke per timer tick. The timer runs between
 * the show and hide events; a tick advances the step and schedules the repaint that reads it.
 */
#include "spinner.h"

#include "palette.h"

#include <QPainter>

namespace {
constexpr int spokes = 12;
}

Spinner::Spinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    return { m_diameter, m_diameter };
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = m_diameter / 2.0;
    QPen pen(Palette::secondary(), qMax(1.5, m_diameter / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        QColor color = Palette::primary();
        // The spoke at m_step is faintest and the one before it strongest: remainder 0 gives alpha
        // 0.15, remainder 11 gives about 0.93. Adding `spokes` first keeps the remainder from
        // going negative.
        color.setAlphaF(0.15 + 0.85 * ((spokes + i - m_step) % spokes) / double(spokes));
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.9));
        painter.rotate(360.0 / spokes);
    }
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
