#pragma once

#include "rawvalue.h"
#include "reviewenums.h"

#include <QtGlobal>

#include <array>
#include <optional>

// One line of a hunk. Its text lives in the diff bytes its file shares: read it with
// DiffFile::text(line), which decodes it when asked.
struct DiffLine
{
    enum class Kind : quint8 {
        context = 0, // unchanged (marker space, or an empty line inside a hunk)
        addition = 1, // only on the new side (marker "+")
        deletion = 2, // only on the old side (marker "-")
        meta = 3, // a remark of the diff format, such as "No newline at end of file"
    };

    Kind kind = Kind::context;
    // Line numbers on the old and the new side; absent where the line does not exist.
    std::optional<qint64> oldLine;
    std::optional<qint64> newLine;
    // Where the line's text begins in its file's diff bytes: after the marker, or for a meta line
    // after the backslash and the spaces that follow it. The text runs to the line's end, a
    // carriage return before the line feed left out.
    qint64 textOffset = 0;

    // The old line number for the left side, the new one for the right side.
    std::optional<qint64> number(DiffSide side) const { return side == DiffSide::left ? oldLine : newLine; }

    bool operator==(const DiffLine &) const = default;
};

size_t qHash(const DiffLine &line, size_t seed = 0);

inline quint8 rawValue(DiffLine::Kind kind)
{
    return quint8(kind);
}

template<>
struct EnumCases<DiffLine::Kind>
{
    static constexpr std::array all { DiffLine::Kind::context, DiffLine::Kind::addition, DiffLine::Kind::deletion,
        DiffLine::Kind::meta };
};
