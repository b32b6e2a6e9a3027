#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <compare>
#include <optional>

// An instant, kept as seconds since 2001-01-01 00:00:00 UTC (the persisted form), so that
// storing and reading a date keeps it exactly. QDateTime, which keeps only milliseconds,
// is used at the edges: display and ISO-8601 text.
struct Date
{
    double secondsSinceReferenceDate = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double unixOffset = 978307200.0;

    static Date fromUnix(double secondsSince1970) { return Date { secondsSince1970 - unixOffset }; }
    static Date fromDateTime(const QDateTime &dateTime);
    static Date now();
    // ISO-8601 text as GitHub writes it ("2024-05-01T12:00:00Z", fractions and offsets allowed).
    static std::optional<Date> fromIso8601(QStringView text);

    double toUnix() const { return secondsSinceReferenceDate + unixOffset; }
    QDateTime toDateTime() const;

    Date addingSeconds(double seconds) const { return Date { secondsSinceReferenceDate + seconds }; }
    double secondsSince(Date other) const { return secondsSinceReferenceDate - other.secondsSinceReferenceDate; }

    auto operator<=>(const Date &) const = default;
    bool operator==(const Date &) const = default;
};

inline size_t qHash(Date date, size_t seed = 0)
{
    return qHash(date.secondsSinceReferenceDate, seed);
}
