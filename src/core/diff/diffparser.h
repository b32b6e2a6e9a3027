#pragma once

#include "difffile.h"

#include <QList>

// Reads the unified diff of a whole pull request, with git's extended header lines, into its
// files. Never fails: text it does not understand gives fewer or emptier records. Pure; safe on
// any thread.
namespace DiffParser {

// One file per "diff --git " line, in the order of the text.
QList<DiffFile> parse(QStringView text);

}
