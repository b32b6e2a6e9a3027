#pragma once

#include "date.h"

#include <QString>

#include <QDateTime>

// How long ago a moment was, in the two forms the views show.
namespace RelativeTime {

// Short numeric form, as rows and footers show an age: "5 min. ago", "3 hr. ago", "2 days ago",
// "in 4 min." for a moment ahead.
QString text(Date date, Date now);
// Named form with whole words, as a comment's time reads: "just now", "5 minutes ago",
// "2 hours ago", "yesterday", "3 days ago".
QString named(const QDateTime &when, const QDateTime &now);

}
