#pragma once

#include "prrowcontent.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

class QPainter;

// Draws one pull-request row into a rectangle: the check glyph, the title (two lines, one when
// compact), the detail line (position, repository and number, author, age, +/− counts) and the
// pills with the fix button. The same layout answers the hit tests, so a click lands where the
// button is drawn. Used by the delegates of the sidebar and the dashboard panel, and by the row
// widgets.
namespace PRRowPainter {

struct Layout
{
    int height = 0;
    QRectF glyph;
    QRect title;
    QStringList titleLines;
    QRect detail;
    std::optional<QRect> fixButton;
    QList<QRect> pillRects;
    QList<StatusInfo> pills; // the pills shown, in the order of pillRects
};

// The places of the row's parts; `measureOnly` leaves the title's lines unbroken (heights and
// hit tests need only their number).
Layout layout(const PRRowContent &content, const QRect &rect, bool measureOnly = false);
int height(const PRRowContent &content, int width);
void paint(QPainter *painter, const QRect &rect, const PRRowContent &content, bool fixPressed = false);
// Whether the point hits the fix button.
bool hitsFixButton(const PRRowContent &content, const QRect &rect, QPoint point);
// The tooltip under the point: the check summary over the glyph, a pill's help, the fix
// button's text; empty elsewhere.
QString toolTipAt(const PRRowContent &content, const QRect &rect, QPoint point);

}
