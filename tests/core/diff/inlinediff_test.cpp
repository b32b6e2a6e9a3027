/*
 * Checks which part of a changed line is marked as different. The cases trim what both texts share
 * at the start and end, then widen the rest to whole words. Equal texts, or an empty one, give no
 * ranges.
 */
#include "diffprinters.h"
#include "inlinediff.h"

#include <gtest/gtest.h>

TEST(InlineDiff, ChangedRanges)
{
    struct Case
    {
        QString oldText;
        QString newText;
        std::optional<ChangedRanges> expected;
    };
    // Both ranges start at the same place, because the text before them is common to both sides.
    const auto ranges = [](qint64 location, qint64 oldLength, qint64 newLength) {
        return ChangedRanges { { location, oldLength }, { location, newLength } };
    };
    // "foobar" and "foobaz" share "fooba", but the cut would fall inside a word, so the range
    // grows to 0 to 6. A length of 0 marks a pure insertion, as after "foo". With "ab" as the old
    // text, 8 new units still give ranges and 9 give none.
    const Case cases[] = {
        { QStringLiteral("let x = 1"), QStringLiteral("let x = 2"), ranges(8, 1, 1) },
        { QStringLiteral("foobar"), QStringLiteral("foobaz"), ranges(0, 6, 6) },
        { QStringLiteral("foo"), QStringLiteral("foo bar"), ranges(3, 0, 4) },
        { QStringLiteral("hello world"), QStringLiteral("hello there"), ranges(6, 5, 5) },
        { QStringLiteral("call(a)"), QStringLiteral("call(b)"), ranges(5, 1, 1) },
        { QStringLiteral("ab"), QStringLiteral("axxxxxxb"), ranges(0, 2, 8) },
        { QStringLiteral("ab"), QStringLiteral("axxxxxxxb"), std::nullopt },
        { QStringLiteral("café"), QStringLiteral("cafè"), ranges(0, 4, 4) },
        { QStringLiteral("same"), QStringLiteral("same"), std::nullopt },
        { QString(), QString(), std::nullopt },
        { QString(), QStringLiteral("new"), std::nullopt },
        { QStringLiteral("old"), QString(), std::nullopt },
        // Prefix and suffix never overlap in the shorter text.
        { QStringLiteral("aa"), QStringLiteral("aaa"), ranges(0, 2, 3) },
        { QStringLiteral("a.a"), QStringLiteral("a.a.a"), ranges(3, 0, 2) },
        // The suffix's cut moves out of a word only where the unit before it is a word unit.
        { QStringLiteral("x = oldName;"), QStringLiteral("x = newName;"), ranges(4, 7, 7) },
        { QStringLiteral("f(a, b)"), QStringLiteral("f(a, c, b)"), ranges(5, 0, 3) },
        // Surrogate pairs are two units each.
        { QStringLiteral("x 😀 y"), QStringLiteral("x 😃 y"), ranges(2, 2, 2) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(InlineDiff::changedRanges(c.oldText, c.newText), c.expected)
            << c.oldText.toStdString() << " -> " << c.newText.toStdString();
}
