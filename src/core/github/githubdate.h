#pragma once

#include "date.h"

#include <optional>

// A date-time as GitHub writes it: full date, "T", time to the second, optional fraction of a
// second, and "Z" or a numeric offset ("2024-05-01T10:20:30Z"). A date without a time or a
// time without a zone is not accepted.
std::optional<Date> parseGitHubDate(QStringView text);
