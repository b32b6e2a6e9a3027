/*
 * Checks how pull requests that build on each other are gathered into stacks. A pull request
 * belongs on top of another in the same repository when its base is the other's head branch.
 * PRStack::build starts from those without such a parent, walks to their dependents and then sorts
 * the stacks by newest update. The remaining tests look at what a finished stack reports: its
 * title, ids and artifact link.
 */
#include "prstack.h"
#include "samples.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A pull request of `repo` from branch `head` onto `base`, updated at `updated`.
PullRequest branch(const QString &id, const QString &head, const QString &base, qint64 number = 1, double updated = 0,
    const QString &repo = u"octo/app"_s)
{
    PullRequest pr = Samples::pullRequest(id, number);
    pr.headRef = head;
    pr.baseRef = base;
    pr.updatedAt = Date { updated };
    pr.repo = repo;
    pr.body.clear();
    pr.title = u"Title of "_s + id;
    return pr;
}

// Each stack as "id@depth" entries, positions checked on the way.
QList<QStringList> layout(const QList<PRStack> &stacks)
{
    QList<QStringList> out;
    for (const PRStack &stack : stacks) {
        QStringList entries;
        for (qsizetype i = 0; i < stack.entries.size(); ++i) {
            // Positions count from 1 through the whole stack, whatever the depth.
            EXPECT_EQ(stack.entries[i].position, i + 1);
            entries.append(stack.entries[i].pr.id + u'@' + QString::number(stack.entries[i].depth));
        }
        out.append(entries);
    }
    return out;
}

struct BuildCase
{
    const char *name;
    QList<PullRequest> prs;
    QList<QStringList> stacks;
};

// Names the case in test output.
void PrintTo(const BuildCase &c, std::ostream *os)
{
    *os << c.name;
}

class PRStackBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(PRStackBuildTest, StacksDependentPullRequests)
{
    EXPECT_EQ(layout(PRStack::build(GetParam().prs)), GetParam().stacks);
}

// Depth marks side branches, not distance from the root: the first dependent stays at its parent's
// depth, and later ones go one deeper. In ChildrenByNumber, C (11) and B (12) both build on A, so
// C comes first at depth 0 and B follows at 1; D continues B and stays at 1. In
// AStackIsAsNewAsItsNewestEntry, R is from 10 but carries R2 from 100, so its stack goes before S
// from 50.
INSTANTIATE_TEST_SUITE_P(Cases, PRStackBuildTest,
    ::testing::Values(BuildCase { "Empty", {}, {} },
        BuildCase { "Chain",
            { branch(u"C"_s, u"feat-c"_s, u"feat-b"_s), branch(u"A"_s, u"feat-a"_s, u"main"_s),
                branch(u"B"_s, u"feat-b"_s, u"feat-a"_s) },
            { { u"A@0"_s, u"B@0"_s, u"C@0"_s } } },
        BuildCase { "ChildrenByNumber",
            { branch(u"A"_s, u"a"_s, u"main"_s), branch(u"B"_s, u"b"_s, u"a"_s, 12), branch(u"C"_s, u"c"_s, u"a"_s, 11),
                branch(u"D"_s, u"d"_s, u"b"_s, 13) },
            { { u"A@0"_s, u"C@0"_s, u"B@1"_s, u"D@1"_s } } },
        BuildCase { "OtherRepositoriesNeverPair",
            { branch(u"A"_s, u"a"_s, u"main"_s, 1, 2), branch(u"B"_s, u"b"_s, u"a"_s, 2, 1, u"octo/other"_s) },
            { { u"A@0"_s }, { u"B@0"_s } } },
        BuildCase { "FirstOfTheSameHeadIsTheParent",
            { branch(u"A1"_s, u"a"_s, u"main"_s, 1, 3), branch(u"A2"_s, u"a"_s, u"main"_s, 2, 2),
                branch(u"B"_s, u"b"_s, u"a"_s, 3, 1) },
            { { u"A1@0"_s, u"B@0"_s }, { u"A2@0"_s } } },
        BuildCase { "BasedOnItsOwnHead", { branch(u"A"_s, u"a"_s, u"a"_s) }, { { u"A@0"_s } } },
        BuildCase { "NewestFirstThenInputOrder",
            { branch(u"A"_s, u"a"_s, u"main"_s, 1, 5), branch(u"B"_s, u"b"_s, u"main"_s, 2, 9),
                branch(u"C"_s, u"c"_s, u"main"_s, 3, 5) },
            { { u"B@0"_s }, { u"A@0"_s }, { u"C@0"_s } } },
        BuildCase { "AStackIsAsNewAsItsNewestEntry",
            { branch(u"S"_s, u"s"_s, u"main"_s, 1, 50), branch(u"R"_s, u"r"_s, u"main"_s, 2, 10),
                branch(u"R2"_s, u"r2"_s, u"r"_s, 3, 100) },
            { { u"R@0"_s, u"R2@0"_s }, { u"S@0"_s } } },
        BuildCase { "TheSamePullRequestTwice", { branch(u"A"_s, u"a"_s, u"main"_s), branch(u"A"_s, u"a"_s, u"main"_s) },
            { { u"A@0"_s } } },
        // A loop reaches no root; each pull request no root reached starts a stack of its own,
        // so none of them disappears and none appears twice.
        BuildCase { "ALoopStillAppears",
            { branch(u"A"_s, u"a"_s, u"b"_s, 1), branch(u"B"_s, u"b"_s, u"a"_s, 2), branch(u"C"_s, u"c"_s, u"b"_s, 3),
                branch(u"R"_s, u"r"_s, u"main"_s, 4) },
            { { u"R@0"_s }, { u"A@0"_s, u"B@0"_s, u"C@1"_s } } },
        BuildCase { "ALoopOfOne",
            { branch(u"A"_s, u"a"_s, u"main"_s, 1, 2), branch(u"X"_s, u"x"_s, u"x"_s, 2, 1),
                branch(u"Y"_s, u"y"_s, u"x"_s, 3, 1) },
            { { u"A@0"_s }, { u"X@0"_s, u"Y@0"_s } } }),
    [](const auto &info) { return std::string(info.param.name); });

struct PrefixCase
{
    QStringList branches;
    // Empty when the branches share nothing worth showing as a title.
    std::optional<QString> prefix;
};

TEST(PRStack, CommonBranchPrefixNeedsAMeaningfulSharedPart)
{
    // The shared start loses its trailing separator, so "user/login-" gives "user/login", and a
    // leading number goes too: "42-report-" gives "report". What follows the last slash must be
    // long enough: "fix" and the "log" shared by login and logout are refused. Length counts
    // visible characters, so "éte" with a combining accent is three and fails although it takes
    // four code units. Composed and decomposed accents compare as equal, and the result keeps the
    // first branch's spelling.
    const PrefixCase cases[] = {
        { { u"user/login-1"_s, u"user/login-2"_s }, u"user/login"_s },
        { { u"user/a"_s, u"user/b"_s }, std::nullopt },
        { { u"search-api"_s, u"search-ui"_s }, u"search"_s },
        { { u"fix-1"_s, u"fix-2"_s }, std::nullopt },
        { { u"42-report-a"_s, u"42-report-b"_s }, u"report"_s },
        { { u"abc"_s, u"xyz"_s }, std::nullopt },
        { { u"main"_s }, std::nullopt },
        { {}, std::nullopt },
        { { u"user/login-1"_s, u"login-2"_s }, std::nullopt },
        { { u"user/login-1"_s, u"user/login-2"_s, u"user/logout"_s }, std::nullopt },
        { { u"café-menu-a"_s, u"café-menu-b"_s }, u"café-menu"_s },
        { { u"e\u0301te-x"_s, u"e\u0301te-y"_s }, std::nullopt },
        { { u"e\u0301tage-1"_s, u"e\u0301tage-2"_s }, u"e\u0301tage"_s },
        { { u"étage-x"_s, u"e\u0301tage-y"_s }, u"étage"_s },
        { { u"team/user/feature-1"_s, u"team/user/feature-2"_s }, u"team/user/feature"_s },
    };
    for (const PrefixCase &c : cases)
        EXPECT_EQ(PRStack::commonBranchPrefix(c.branches), c.prefix) << c.branches.join(u' ').toStdString();
}

// Both the title and the id depend on the order of entries, which starts at the root.
TEST(PRStack, TitleIsTheBranchPrefixOrTheFirstTitle)
{
    const QList<PRStack> chain
        = PRStack::build({ branch(u"A"_s, u"feat-a"_s, u"main"_s), branch(u"B"_s, u"feat-b"_s, u"feat-a"_s) });
    ASSERT_EQ(chain.size(), 1);
    // The branches share "feat-", and four letters are enough once the hyphen is dropped.
    EXPECT_EQ(chain[0].title(), u"feat"_s);
    EXPECT_TRUE(chain[0].isStack());
    EXPECT_EQ(chain[0].id(), u"A"_s);
    EXPECT_EQ(chain[0].root().id, u"A"_s);
    EXPECT_EQ(chain[0].ids(), (QStringList { u"A"_s, u"B"_s }));

    // A single branch has nothing to share a prefix with, so the title of its pull request is
    // used, however long the branch name.
    const QList<PRStack> single = PRStack::build({ branch(u"S"_s, u"feature-long"_s, u"main"_s) });
    EXPECT_EQ(single[0].title(), u"Title of S"_s);
    EXPECT_FALSE(single[0].isStack());
}

TEST(PRStack, AmpArtifactURLIsTheFirstEntryThatHasOne)
{
    // The list is changed further down and built again, since a stack made earlier would not see
    // the new bodies.
    QList<PullRequest> prs { branch(u"A"_s, u"a"_s, u"main"_s), branch(u"B"_s, u"b"_s, u"a"_s),
        branch(u"C"_s, u"c"_s, u"b"_s) };
    EXPECT_EQ(PRStack::build(prs)[0].ampArtifactURL(), std::nullopt);
    prs[1].body = u"Plan: https://ampcode.com/artifacts/plan/one."_s;
    prs[2].body = u"https://ampcode.com/artifacts/two"_s;
    // A has no link, so B's is taken before C's, without the full stop that ends its sentence.
    EXPECT_EQ(PRStack::build(prs)[0].ampArtifactURL(), QUrl(u"https://ampcode.com/artifacts/plan/one"_s));
}

}
