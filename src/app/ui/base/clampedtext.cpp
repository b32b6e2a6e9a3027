/*
 * Breaks a text into a bounded number of display lines, returned as plain strings. Line breaks are
 * first turned into blanks one for one, then a text layout finds where each line starts, and the
 * last permitted line is elided from there.
 */
#include "clampedtext.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace ClampedText {

QStringList lines(const QString &text, const QFont &font, int width, int maxLines)
{
    QString flat = text;
    for (QChar &c : flat) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    const QFontMetrics metrics(font);
    // A limit of zero or less is treated as one line, which needs no layout.
    if (maxLines <= 1)
        return { metrics.elidedText(flat.simplified(), Qt::ElideRight, width) };
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last permitted line the whole remaining text is handed to the elision, not just
        // what fits, so an ellipsis appears exactly when something is cut off.
        if (result.size() == maxLines - 1) {
            result.append(metrics.elidedText(flat.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        result.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // Callers can count on at least one entry, even if the layout yields none.
    if (result.isEmpty())
        result.append(QString());
    return result;
}

}
