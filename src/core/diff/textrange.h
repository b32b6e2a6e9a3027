#pragma once

#include <QtGlobal>

// A range of a line's text, in UTF-16 code units (QString indices).
struct TextRange
{
    qint64 location = 0;
    qint64 length = 0;

    qint64 end() const { return location + length; }

    bool operator==(const TextRange &) const = default;
};
