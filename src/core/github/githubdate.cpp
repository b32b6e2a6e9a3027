/*
 * Checks the text's shape by pattern before Date::fromIso8601 reads its value, so "2024-05-01"
 * alone gives nothing.
 */
#include "githubdate.h"

#include <QRegularExpression>

std::optional<Date> parseGitHubDate(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return Date::fromIso8601(text);
}
