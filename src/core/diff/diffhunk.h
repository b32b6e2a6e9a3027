#pragma once

#include "difflines.h"

#include <QList>
#include <QStringView>

#include <optional>

// A removed line and the added line it is compared with: indexes into a hunk's lines.
struct LinePair
{
    qint64 deletion = 0;
    qint64 addition = 0;

    bool operator==(const LinePair &) const = default;
};

// One hunk: its header line, the ranges the header announces and the lines in diff order.
// Nothing makes the announced counts agree with the lines. The header's text, as its lines',
// lives in the diff bytes its file shares: read it with DiffFile::header(hunk).
struct DiffHunk
{
    // Where the header begins in its file's diff bytes; the whole "@@" line as written, section
    // text included, runs from there to the line's end.
    qint64 headerOffset = 0;
    qint64 oldStart = 0;
    qint64 oldCount = 1;
    qint64 newStart = 0;
    qint64 newCount = 1;
    DiffLines lines;

    // Reads a hunk header such as "@@ -1,2 +3,4 @@ section" that begins at `headerOffset` of
    // its diff: the hunk with that header, its four numbers and no lines, or no hunk when the
    // header does not parse.
    static std::optional<DiffHunk> fromHeader(QStringView header, qint64 headerOffset = 0);

    // Pairs each run of deletions, position by position, with the run of additions that directly
    // follows it (meta lines between them stepped over); surplus lines stay unpaired.
    QList<LinePair> pairedLines() const;

    bool operator==(const DiffHunk &) const = default;
};
Q_DECLARE_TYPEINFO(DiffHunk, Q_RELOCATABLE_TYPE);

size_t qHash(const DiffHunk &hunk, size_t seed = 0);
