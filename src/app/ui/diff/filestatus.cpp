/*
 * Maps a file's change status to the letter and the colour that stand for it. Both switches leave
 * out a default, so a compiler that warns about unhandled enumerators points here when a status is
 * added.
 */
#include "filestatus.h"

#include "palette.h"

namespace FileStatus {

QString letter(DiffFile::Status status)
{
    switch (status) {
    case DiffFile::Status::added:
        return QStringLiteral("A");
    case DiffFile::Status::deleted:
        return QStringLiteral("D");
    case DiffFile::Status::modified:
        return QStringLiteral("M");
    case DiffFile::Status::renamed:
        return QStringLiteral("R");
    }
    // A value outside the four statuses gives a null string.
    return {};
}

QColor color(DiffFile::Status status)
{
    switch (status) {
    case DiffFile::Status::added:
        return Palette::green();
    case DiffFile::Status::deleted:
        return Palette::red();
    case DiffFile::Status::modified:
        return Palette::orange();
    case DiffFile::Status::renamed:
        return Palette::blue();
    }
    // Likewise, this is an invalid QColor.
    return {};
}

}
