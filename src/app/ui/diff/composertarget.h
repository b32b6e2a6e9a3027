#pragma once

#include "reviewenums.h"

#include <QString>

#include <optional>

// Where the diff's comment composer writes: a new comment under a line (or a range of lines
// ending there) of one side of a file, or a reply to a thread. All line numbers are on `side`.
// `fileIndex` is -1 for a composer kept for a file that is no longer in the diff.
struct ComposerTarget
{
    int fileIndex = 0;
    QString path;
    DiffSide side = DiffSide::right;
    qint64 anchor = 0;
    qint64 line = 0;
    std::optional<qint64> startLine;
    std::optional<qint64> replyTo;
    bool operator==(const ComposerTarget &) const = default;
};
