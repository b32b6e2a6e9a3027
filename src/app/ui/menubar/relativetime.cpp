/*
 * Splits a number of seconds into days, hours, minutes and seconds and joins at most two
 * neighbouring units, starting at the largest that is not zero.
 */
#include "relativetime.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace RelativeTime {

QString text(double seconds)
{
    // Negative values and NaN fail the comparison and count as 0.
    const qint64 total = seconds > 0 ? qint64(std::floor(seconds)) : 0;
    struct Unit
    {
        qint64 count;
        const char *singular;
        const char *plural;
    };
    const std::array<Unit, 4> units { Unit { total / 86400, "day", "days" }, Unit { total % 86400 / 3600, "hr", "hr" },
        Unit { total % 3600 / 60, "min", "min" }, Unit { total % 60, "sec", "sec" } };
    size_t first = 0;
    // Stops at the seconds even when they are zero, so 0 gives "0 sec".
    while (first + 1 < units.size() && units[first].count == 0)
        ++first;
    QStringList shown;
    for (size_t i = first; i < units.size() && i < first + 2; ++i) {
        // 3605 seconds give "1 hr": the zero minutes end the text.
        if (i > first && units[i].count == 0)
            break;
        shown.append(QString::number(units[i].count) + u' '
            + QLatin1String(units[i].count == 1 ? units[i].singular : units[i].plural));
    }
    return shown.join(QStringLiteral(", "));
}

}
