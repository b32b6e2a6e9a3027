/*
 * Turns the distance between two moments into English text in two separate forms. The short form
 * takes the largest unit that fits at least once and rounds down. The named form counts elapsed
 * seconds within one calendar day and compares dates beyond it.
 */
#include "relativetime.h"

#include <cmath>

namespace {

struct Unit
{
    double seconds;
    const char *singular;
    const char *plural;
};

QString amount(double seconds)
{
    static const Unit units[] = {
        { 365.0 * 86400, "yr.", "yr." },
        { 30.0 * 86400, "mo.", "mo." },
        { 7.0 * 86400, "wk.", "wk." },
        { 86400, "day", "days" },
        { 3600, "hr.", "hr." },
        { 60, "min.", "min." },
    };
    // The units run from largest to smallest, so the first that fits wins: 10 days gives "1 wk.",
    // and 0.5 seconds fits none and gives "0 sec.".
    for (const Unit &unit : units) {
        const auto count = static_cast<qint64>(std::floor(seconds / unit.seconds));
        if (count >= 1)
            return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? unit.singular : unit.plural);
    }
    return QString::number(static_cast<qint64>(std::floor(seconds))) + QStringLiteral(" sec.");
}

}

namespace RelativeTime {

QString text(Date date, Date now)
{
    const double elapsed = now.secondsSince(date);
    if (elapsed >= 0)
        return amount(elapsed) + QStringLiteral(" ago");
    return QStringLiteral("in ") + amount(-elapsed);
}

QString named(const QDateTime &when, const QDateTime &now)
{
    const qint64 seconds = when.secsTo(now);
    const auto plural = [](qint64 n, const char *unit) {
        return QStringLiteral("%1 %2%3 ago")
            .arg(n)
            .arg(QLatin1String(unit))
            .arg(n == 1 ? QString() : QStringLiteral("s"));
    };
    // A moment ahead of `now` gives a negative count and ends here too.
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return plural(seconds / 60, "minute");
    // Dates count here, not spans of 24 hours: 23:00 seen at 01:00 is two hours old but reads
    // "yesterday".
    const qint64 days = when.date().daysTo(now.date());
    if (days < 1)
        return plural(seconds / 3600, "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return plural(days, "day");
    if (days < 31)
        return plural(days / 7, "week");
    if (days < 365)
        return plural(days / 30, "month");
    return plural(days / 365, "year");
}

}
