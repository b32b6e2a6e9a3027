#include "listframe.h"

#include "devicepixels.h"
#include "palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The separator colour laid over the window, as one opaque colour.
QColor lineColor(const QWidget *widget)
{
    return Palette::over(Palette::separator(), widget->palette().color(QPalette::Window));
}

class Divider : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DevicePixels::fill(painter, rect(), lineColor(this));
    }
};

}

ListFrame::ListFrame(QWidget *list, QWidget *bar, QWidget *parent)
    : QWidget(parent)
    , m_bar(bar)
{
    // One point around for the frame and one between for the line over the bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(list, 1);
    layout->addWidget(bar);
}

QWidget *ListFrame::divider(int height, QWidget *parent)
{
    auto *line = new Divider(parent);
    line->setFixedSize(1, height);
    return line;
}

void ListFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor line = lineColor(this);
    for (const Qt::Edge side : { Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge })
        DevicePixels::edge(painter, rect(), side, line);
    DevicePixels::edge(painter, QRectF(0, m_bar->y() - 1, width(), 1), Qt::TopEdge, line);
}
