/*
 * Overloads that GoogleTest picks up by argument type to print values in failure messages. Some
 * call the overload for a part of their value, so that one has to be declared above them.
 */
#pragma once

#include "diffhunk.h"
#include "inlinediff.h"
#include "syntaxhighlighter.h"

#include <ostream>

// Readable failure messages for the diff records.

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const DiffLine &line, std::ostream *os)
{
    // A missing number prints as a dash, which keeps it apart from a real 0.
    const auto number = [](const std::optional<qint64> &n) { return n ? std::to_string(*n) : std::string("-"); };
    *os << "{kind " << int(line.kind) << ", at " << line.textOffset << ", old " << number(line.oldLine) << ", new "
        << number(line.newLine) << "}";
}

inline void PrintTo(const LinePair &pair, std::ostream *os)
{
    *os << "(" << pair.deletion << ", " << pair.addition << ")";
}

inline void PrintTo(const TextRange &range, std::ostream *os)
{
    *os << "(" << range.location << ", " << range.length << ")";
}

inline void PrintTo(const ChangedRanges &ranges, std::ostream *os)
{
    PrintTo(ranges.oldRange, os);
    *os << " and ";
    PrintTo(ranges.newRange, os);
}

inline void PrintTo(const SyntaxHighlighter::Token &token, std::ostream *os)
{
    // Indexed by the numeric value of the token's kind, so the order must follow that enum, and a
    // new kind needs an entry here.
    static const char *const kinds[] = { "keyword", "string", "comment", "number", "type" };
    *os << kinds[int(token.kind)] << " ";
    PrintTo(token.range, os);
}
