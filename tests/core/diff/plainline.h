/*
 * Gives the diff tests a line that owns its decoded text, so parsed lines can be compared with
 * literals and printed readably when they differ.
 */
#pragma once

#include "difffile.h"

#include <QList>
#include <QString>

#include <optional>
#include <ostream>

// A line with its text decoded, for comparing what the parser read with what a test expects.
struct PlainLine
{
    DiffLine::Kind kind = DiffLine::Kind::context;
    QString text;
    std::optional<qint64> oldLine;
    std::optional<qint64> newLine;

    bool operator==(const PlainLine &) const = default;
};

// The file is needed as well as the hunk, because a line's text is obtained through its file.
inline QList<PlainLine> plainLines(const DiffFile &file, const DiffHunk &hunk)
{
    QList<PlainLine> lines;
    for (const DiffLine &line : hunk.lines)
        lines.append({ line.kind, file.text(line), line.oldLine, line.newLine });
    return lines;
}

// GoogleTest finds this by argument-dependent lookup. A missing line number prints as "-".
inline void PrintTo(const PlainLine &line, std::ostream *os)
{
    const auto number = [](const std::optional<qint64> &n) { return n ? std::to_string(*n) : std::string("-"); };
    *os << "{kind " << int(line.kind) << ", \"" << line.text.toStdString() << "\", old " << number(line.oldLine)
        << ", new " << number(line.newLine) << "}";
}
