/*
 * Words the time of the last update, with the date added unless it falls on the local day of
 * `now`.
 */
#include "lastupdate.h"

#include <QLocale>

namespace LastUpdate {

QString text(const std::optional<Date> &last, Date now)
{
    if (!last)
        return {};
    const QDateTime when = last->toDateTime().toLocalTime();
    const QString time = QLocale::c().toString(when.time(), QStringLiteral("HH:mm"));
    // Calendar days count, not hours: an update at 23:50 seen at 00:10 already gets its date.
    if (when.date() == now.toDateTime().toLocalTime().date())
        return QStringLiteral("Last updated at ") + time;
    return QStringLiteral("Last updated on ") + QLocale::c().toString(when.date(), QStringLiteral("d MMM"))
        + QStringLiteral(" at ") + time;
}

}
