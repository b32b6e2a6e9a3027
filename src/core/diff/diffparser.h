#pragma once

#include "difffile.h"

#include <QByteArray>
#include <QList>

// Reads the unified diff of a whole pull request, with git's extended header lines, into its
// files. Never fails: text it does not understand gives fewer or emptier records. Pure; safe on
// any thread.
namespace DiffParser {

// One file per "diff --git " line, in the order of the text. The diff is UTF-8 (ill-formed
// sequences already replaced); the files share it and their lines point into it, so that no
// line text is copied.
QList<DiffFile> parse(QByteArray diff);

}
