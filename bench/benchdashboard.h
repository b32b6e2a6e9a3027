#pragma once

#include "dashboard.h"

#include <QString>

// A dashboard of `count` pull requests as a busy reviewer's: half awaiting review, half the
// user's own, in twenty repositories, every tenth one based on the one before (stacks).
namespace BenchDashboard {

Dashboard make(int count);
// Writes it into a fresh cache file at `path`.
void cache(const QString &path, int count);

}
