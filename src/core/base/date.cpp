/*
 * Converts between reference-date seconds and QDateTime, with fromUnix and toUnix shifting the
 * epoch on either side.
 */
#include "date.h"

#include <QTimeZone>

#include <cmath>

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return fromUnix(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Date Date::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

std::optional<Date> Date::fromIso8601(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return fromDateTime(parsed);
}

QDateTime Date::toDateTime() const
{
    // Rounds to the nearest millisecond instead of cutting off: 1.2346 seconds after 1970 becomes
    // 1235 ms, not 1234.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(toUnix() * 1000.0)), Qt::UTC);
}
