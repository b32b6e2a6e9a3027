#pragma once

#include "prrowcontent.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <memory>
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
// Whether the two contents have the same height at every width (what height() reads is the same):
// cheaper than comparing them whole, for lists that keep their rows' heights.
bool sameHeight(const PRRowContent &a, const PRRowContent &b);

// Rows laid out, elided and shaped for drawing, kept per content, width and font: a list that
// paints the same rows again and again (scrolling, hovering, a rebuild that moves them) does
// that work once per row. Colours are not kept: a palette change needs nothing dropped. The
// owner (a view) outlives none of the application's fonts.
class TextCache
{
public:
    explicit TextCache(int rows = 3000);
    ~TextCache();
    TextCache(const TextCache &) = delete;
    TextCache &operator=(const TextCache &) = delete;

    void clear();
    // The number of rows kept (for tests).
    int size() const;

    struct Entries;

private:
    friend void paint(QPainter *, const QRect &, const PRRowContent &, bool, TextCache *);
    std::unique_ptr<Entries> m_entries;
};

void paint(QPainter *painter, const QRect &rect, const PRRowContent &content, bool fixPressed = false);
// The same drawing, with the row's texts from (and into) `cache` when one is given.
void paint(QPainter *painter, const QRect &rect, const PRRowContent &content, bool fixPressed, TextCache *cache);
// Whether the point hits the fix button.
bool hitsFixButton(const PRRowContent &content, const QRect &rect, QPoint point);
// The tooltip under the point: the check summary over the glyph, a pill's help, the fix
// button's text; empty elsewhere.
QString toolTipAt(const PRRowContent &content, const QRect &rect, QPoint point);

}
