/*
 * Runs DescriptionSummary::of on a table of bodies and compares each result with the one line
 * expected for it. A case's name becomes part of its test's name, so it has to be unique and made
 * of letters, digits or underscores.
 */
#include "descriptionsummary.h"

#include <gtest/gtest.h>

namespace {

struct SummaryCase
{
    const char *name;
    QString body;
    QString summary;
};

class DescriptionSummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(DescriptionSummaryTest, TakesTheFirstMeaningfulLine)
{
    EXPECT_EQ(DescriptionSummary::of(GetParam().body), GetParam().summary);
}

// In "> **Bold** words" the quote mark and the opening asterisks go from the front while the
// closing ones stay. A body with nothing but blanks or rules gives "No description".
INSTANTIATE_TEST_SUITE_P(Bodies, DescriptionSummaryTest,
    ::testing::Values(SummaryCase { "CommentThenHeading", QStringLiteral("<!-- template -->\n\n## Speed up the parser"),
                          QStringLiteral("Speed up the parser") },
        SummaryCase {
            "InnerLinesOfAComment", QStringLiteral("<!-- note\nhidden line\n-->"), QStringLiteral("hidden line") },
        SummaryCase { "OnlyRules", QStringLiteral("---\n***\n- - -"), QStringLiteral("No description") },
        SummaryCase { "Empty", QString(), QStringLiteral("No description") },
        SummaryCase { "BlankLines", QStringLiteral("  \n\t\n"), QStringLiteral("No description") },
        SummaryCase { "QuotedBold", QStringLiteral("> **Bold** words"), QStringLiteral("Bold** words") },
        SummaryCase { "OtherLineBreaks", QStringLiteral("\u2028\r\n# Title\u2029next"), QStringLiteral("Title") }),
    [](const auto &info) { return std::string(info.param.name); });

}
