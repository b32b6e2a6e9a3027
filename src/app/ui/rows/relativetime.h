#pragma once

#include "date.h"

#include <QString>

// How long ago a moment was, in short numeric form: "5 min. ago", "3 hr. ago", "2 days ago",
// "in 4 min." for a moment ahead.
namespace RelativeTime {

QString text(Date date, Date now);

}
