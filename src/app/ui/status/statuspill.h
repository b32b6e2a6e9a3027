#pragma once

#include "statusinfo.h"

#include <QWidget>

class QPainter;

// The capsule of one status: symbol and text in the status colour on a faint fill of it.
// Drawn by rows that paint themselves, or shown as a widget.
namespace StatusPill {

QFont font();
// The pill's ideal size; it is never truncated or stretched.
QSize size(const StatusInfo &info);
// Draws the pill with its top-left corner at `origin`.
void paint(QPainter *painter, QPoint origin, const StatusInfo &info);

}

class StatusPillWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPillWidget(StatusInfo info, QWidget *parent = nullptr);

    const StatusInfo &info() const { return m_info; }
    void setInfo(StatusInfo info);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatusInfo m_info;
};

// The check glyph of a row: one symbol by check state, tinted, in a frame `size` + 2 wide.
namespace CIGlyph {
void paint(QPainter *painter, const QRectF &frame, CheckState state, int size);
}
