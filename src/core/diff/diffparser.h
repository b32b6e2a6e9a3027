#pragma once

#include "difffile.h"

#include <QByteArray>
#include <QList>

// Reads the unified diff of a whole pull request, with git's extended header lines, into its
// files. Never fails: text it does not understand gives fewer or emptier records. Pure; safe on
// any thread.
namespace DiffParser {

// One file per "diff --git " line, in the order of the text. The diff should be UTF-8; when it
// is not, the files hold it with each ill-formed sequence replaced, as LossyUtf8::repaired does.
// The files share the bytes and their lines point into them, so that no line text is copied.
QList<DiffFile> parse(QByteArray diff);

}
