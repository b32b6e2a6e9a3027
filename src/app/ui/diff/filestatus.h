#pragma once

#include "difffile.h"

#include <QColor>
#include <QString>

// How a file's change status shows in the file list and the diff's file headers.
namespace FileStatus {

// "A", "D", "M" or "R".
QString letter(DiffFile::Status status);
// Green, red, orange or blue.
QColor color(DiffFile::Status status);

}
