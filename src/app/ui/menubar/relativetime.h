#pragma once

#include <QString>

// How long ago something happened, as the footer of the panel says it: "5 sec", "2 min, 5 sec",
// "1 hr, 20 min", "3 days, 2 hr"; the two largest units that are not zero.
namespace RelativeTime {

QString text(double seconds);

}
