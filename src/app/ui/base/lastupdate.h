#pragma once

#include "date.h"

#include <QString>

#include <optional>

// When the dashboard was last brought up to date, for the places that show it beside a
// failure: "Last updated at 10:42" today, "Last updated on 30 Apr at 10:42" on another day,
// in local time; the empty text when there has been no successful refresh.
namespace LastUpdate {

QString text(const std::optional<Date> &last, Date now);

}
