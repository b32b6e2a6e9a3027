/*
 * Checks the text helpers on input beyond ASCII: folding for searches, splitting and trimming at
 * Unicode white space, and ordering by code point.
 */
#include "text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Text, FoldingDropsMarksAndCaseAlsoOutsideTheBasicPlane)
{
    EXPECT_EQ(Text::folded(u"Café ÉTÉ"_s), u"cafe ete"_s);
    // U+1D167 is a combining mark stored as two UTF-16 units, so folding has to work on whole code
    // points to drop it.
    EXPECT_EQ(Text::folded(u"x\U0001D167y"_s), u"xy"_s);
    EXPECT_EQ(Text::folded(u"\U0001F389 Ǆ"_s), u"\U0001F389 ǆ"_s);
    EXPECT_TRUE(Text::containsIgnoringCaseAndDiacritics(u"Crème Brûlée"_s, u"BRULEE"_s));
    EXPECT_TRUE(Text::containsIgnoringCaseAndDiacritics(u"anything"_s, QString()));
    // The longer text is the one searched for here, so folding alone does not make a match.
    EXPECT_FALSE(Text::containsIgnoringCaseAndDiacritics(u"cafe"_s, u"café au lait"_s));
}

TEST(Text, SplitsAtEveryWhiteSpaceCharacter)
{
    EXPECT_EQ(Text::splitAtWhitespace(u" a\tb\nc\u2028d\u00a0e\u3000f  "_s),
        (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s }));
    EXPECT_TRUE(Text::splitAtWhitespace(u" \t\r\n"_s).isEmpty());
}

TEST(Text, TrimsSpacesAndTabsButNotLineBreaks)
{
    EXPECT_EQ(Text::trimmedSpacesAndTabs(u"\t\u2003 a b\u00a0 "_s), u"a b"_s);
    // A line break also stops the trimming, so spaces behind one would stay.
    EXPECT_EQ(Text::trimmedSpacesAndTabs(u"\na\n"_s), u"\na\n"_s);
    EXPECT_EQ(Text::trimmedWhitespace(u"\n a \r\n"_s), u"a"_s);
}

TEST(Text, ComparesByScalarValue)
{
    // U+FF5E sorts before U+1F389 by scalar value but after it in UTF-16 code units.
    EXPECT_LT(Text::compareByScalars(u"\uFF5E"_s, u"\U0001F389"_s), 0);
    EXPECT_GT(Text::compareByScalars(u"ab"_s, u"a"_s), 0);
    EXPECT_EQ(Text::compareByScalars(u"é"_s, u"é"_s), 0);
}

}
