/*
 * Checks that a repo such as "octo/widgets" splits into its owner and name.
 */
#include "pullrequest.h"

#include <gtest/gtest.h>

TEST(PullRequestSmoke, OwnerAndName)
{
    PullRequest pr;
    pr.repo = QStringLiteral("octo/widgets");
    EXPECT_EQ(pr.owner(), QStringLiteral("octo"));
    EXPECT_EQ(pr.name(), QStringLiteral("widgets"));
}
