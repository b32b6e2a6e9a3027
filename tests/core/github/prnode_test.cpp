/*
 * Checks how a pull request node from GitHub's GraphQL API becomes a PullRequest. Two tests send a
 * fixture page through the client's search and inspect the hits; the others pass small JSON
 * literals straight to PRNode::decode() and call model(), which yields nothing when a required
 * field is missing or unusable. Together they separate the fields that reject a node from those
 * that fall back to a default.
 */
#include "githubtest.h"
#include "prnode.h"

#include <QJsonDocument>

using TestSupport::FakeReply;

namespace {

// The updatedAt of a pull request whose update time is absent or cannot be read; tests compare
// against it exactly.
constexpr Date distantPast { -63114076800.0 };

class PRNodeTest : public GitHubTest
{
protected:
    // Registers the route before searching and keeps just the pull requests of the result, so both
    // fixture tests start from the same decoded hits.
    QList<PullRequest> searchFixture()
    {
        server.routeGraphQL(QStringLiteral("Search"), FakeReply::json(fixture("search-page.json")));
        return TestSupport::runTask(client.search(QStringLiteral("q"), 1)).prs;
    }

    static PRNode decode(const char *json)
    {
        // Text that is not a JSON object becomes an empty object here, so a typo in a literal
        // looks like "{}" and makes model() yield nothing rather than report a syntax error.
        return PRNode::decode(JsonReader(QJsonDocument::fromJson(json).object()));
    }
};

TEST_F(PRNodeTest, MapsAFullSearchHit)
{
    const QList<PullRequest> prs = searchFixture();
    // Has to be an ASSERT: going on with a shorter list would index past its end.
    ASSERT_EQ(prs.size(), 3);
    const PullRequest &pr = prs.at(0);

    EXPECT_EQ(pr.id, QStringLiteral("PR_kwDOAAABc85aAAAq"));
    EXPECT_EQ(pr.number, 42);
    EXPECT_EQ(pr.title, QStringLiteral("Add subtraction"));
    EXPECT_EQ(pr.url, QUrl(QStringLiteral("https://github.com/octo/tools/pull/42")));
    EXPECT_EQ(pr.repo, QStringLiteral("octo/tools"));
    EXPECT_EQ(pr.author, QStringLiteral("mona"));
    EXPECT_FALSE(pr.isDraft);
    EXPECT_EQ(pr.updatedAt, Date::fromIso8601(u"2024-05-01T10:20:30Z"));
    EXPECT_EQ(pr.additions, 7);
    EXPECT_EQ(pr.deletions, 1);
    EXPECT_EQ(pr.changedFiles, 6);
    EXPECT_EQ(pr.body, QStringLiteral("Adds `sub`.\n\nCloses OCT-12."));
    EXPECT_EQ(pr.baseRef, QStringLiteral("main"));
    EXPECT_EQ(pr.headRef, QStringLiteral("mona/sub"));
    EXPECT_EQ(pr.headSha, QStringLiteral("5f1c0e9d8c7b6a5f4e3d2c1b0a9f8e7d6c5b4a3f"));
    EXPECT_EQ(pr.mergeable, Mergeable::mergeable);
    EXPECT_EQ(pr.mergeState, MergeState::blocked);
    EXPECT_EQ(pr.reviewDecision, ReviewDecision::reviewRequired);
    EXPECT_EQ(pr.requestedReviewers,
        (QStringList { QStringLiteral("hubot"), QStringLiteral("octo/reviewers"), QStringLiteral("dependabot") }));
    EXPECT_EQ(pr.latestReviews,
        (QList<Review> { { QStringLiteral("hubot"), QStringLiteral("COMMENTED") },
            { QStringLiteral("ghost"), QStringLiteral("APPROVED") } }));
    // Compares the whole summary, so the second member must be empty as well as the state being a
    // failure.
    EXPECT_EQ(pr.checks, (CheckSummary { CheckState::failure, {} }));
    EXPECT_EQ(pr.labels, (QStringList { QStringLiteral("enhancement"), QStringLiteral("math") }));
    EXPECT_EQ(pr.mergeMethods, (QList<MergeMethod> { MergeMethod::squash, MergeMethod::rebase }));
    EXPECT_EQ(pr.defaultMergeMethod, MergeMethod::squash);
}

TEST_F(PRNodeTest, GivesDefaultsForAbsentFieldsAndUnknownNames)
{
    const QList<PullRequest> prs = searchFixture();
    ASSERT_EQ(prs.size(), 3);
    // Both sparse hits must give the same defaults; the trace names the one that failed. What
    // differs between them, the draft flag and the merge methods, is checked after the loop.
    for (const PullRequest &pr : { prs.at(1), prs.at(2) }) {
        SCOPED_TRACE(pr.id.toStdString());
        EXPECT_EQ(pr.title, QString());
        EXPECT_EQ(pr.author, QStringLiteral("ghost"));
        EXPECT_EQ(pr.updatedAt, distantPast);
        EXPECT_EQ(pr.additions, 0);
        EXPECT_EQ(pr.body, QString());
        EXPECT_EQ(pr.headSha, QString());
        EXPECT_EQ(pr.mergeable, Mergeable::unknown);
        EXPECT_EQ(pr.mergeState, MergeState::unknown);
        EXPECT_EQ(pr.reviewDecision, ReviewDecision::none);
        EXPECT_TRUE(pr.requestedReviewers.isEmpty());
        EXPECT_TRUE(pr.latestReviews.isEmpty());
        EXPECT_TRUE(pr.labels.isEmpty());
        EXPECT_EQ(pr.checks, CheckSummary {});
        EXPECT_EQ(pr.defaultMergeMethod, std::nullopt);
    }
    EXPECT_FALSE(prs.at(1).isDraft);
    EXPECT_EQ(
        prs.at(1).mergeMethods, (QList<MergeMethod> { MergeMethod::merge, MergeMethod::squash, MergeMethod::rebase }));
    EXPECT_TRUE(prs.at(2).isDraft);
    EXPECT_EQ(prs.at(2).mergeMethods, QList<MergeMethod> { MergeMethod::merge });
}

TEST_F(PRNodeTest, YieldsNothingWithoutIdentityOrAWebLink)
{
    // After the empty object, each entry spoils one thing: no id, no number, then a url that is
    // absent, empty, of a scheme other than http or https, or relative, and last no repository.
    // The other fields stay valid, so a rejection can be traced to the one that is wrong.
    const QList<const char *> rejected {
        "{}",
        R"({"number":1,"url":"https://github.com/o/r/pull/1","repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","url":"https://github.com/o/r/pull/1","repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","number":1,"repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","number":1,"url":"","repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","number":1,"url":"javascript:void","repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","number":1,"url":"file:///etc/passwd","repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","number":1,"url":"/o/r/pull/1","repository":{"nameWithOwner":"o/r"}})",
        R"({"id":"X","number":1,"url":"https://github.com/o/r/pull/1"})",
    };
    for (const char *json : rejected)
        EXPECT_EQ(decode(json).model(), std::nullopt) << json;
}

TEST_F(PRNodeTest, ReadsNamesExactly)
{
    // A plain http link is enough for a model. The squash and rebase flags are left out on
    // purpose, as are parts of the reviewers and reviews, to show what absence means next to
    // values that are present.
    const auto pr = decode(R"({"id":"X","number":1,"url":"http://github.example/o/r/pull/1",
        "repository":{"nameWithOwner":"o/r","mergeCommitAllowed":false,"viewerDefaultMergeMethod":"REBASE"},
        "reviewDecision":"","mergeable":"CONFLICTING","mergeStateStatus":"HAS_HOOKS",
        "updatedAt":"2024-05-01T12:20:30.250+02:00",
        "reviewRequests":{"nodes":[{"requestedReviewer":{}},{"requestedReviewer":{"combinedSlug":"o/team"}}]},
        "latestReviews":{"nodes":[{"author":{"combinedSlug":"o/team"}},{"state":"APPROVED"}]}})")
                        .model();
    ASSERT_TRUE(pr);
    EXPECT_EQ(pr->reviewDecision, ReviewDecision::none);
    EXPECT_EQ(pr->mergeable, Mergeable::conflicting);
    EXPECT_EQ(pr->mergeState, MergeState::hasHooks);
    // The offset is applied and the fraction kept: 12:20:30.250 at +02:00 is 10:20:30.250 in UTC.
    EXPECT_EQ(pr->updatedAt, Date::fromIso8601(u"2024-05-01T10:20:30.250Z"));
    EXPECT_EQ(pr->defaultMergeMethod, MergeMethod::rebase);
    // An absent permission counts as allowed; just the explicit false for merge commits removes a
    // method.
    EXPECT_EQ(pr->mergeMethods, (QList<MergeMethod> { MergeMethod::squash, MergeMethod::rebase }));
    // The reviewer without any name is dropped instead of showing up as an empty string.
    EXPECT_EQ(pr->requestedReviewers, QStringList { QStringLiteral("o/team") });
    // Reviews are kept even when incomplete: a missing state becomes an empty string and a missing
    // author becomes "ghost".
    EXPECT_EQ(pr->latestReviews,
        (QList<Review> {
            { QStringLiteral("o/team"), QString() }, { QStringLiteral("ghost"), QStringLiteral("APPROVED") } }));
}

TEST_F(PRNodeTest, AcceptsOnlyFullDateTimesAsUpdateTimes)
{
    // In turn: no time, no zone, a space instead of the T, bare digits, and nothing at all.
    for (const char *text : { "2024-05-01", "2024-05-01T10:20:30", "2024-05-01 10:20:30Z", "1714558830", "" }) {
        const QByteArray json = R"({"id":"X","number":1,"url":"https://github.com/o/r/pull/1",
            "repository":{"nameWithOwner":"o/r"},"updatedAt":")"
            + QByteArray(text) + "\"}";
        // Dereferencing the model relies on a bad time not rejecting the node; it just yields the
        // default date.
        EXPECT_EQ(decode(json.constData()).model()->updatedAt, distantPast) << text;
    }
}

TEST_F(PRNodeTest, TakesTheChecksOfTheLastCommit)
{
    // The first commit succeeded, the second has no rollup and the last entry is null. The empty
    // summary shows that the search for checks does not fall back to the older SUCCESS.
    const auto pr = decode(R"({"id":"X","number":1,"url":"https://github.com/o/r/pull/1",
        "repository":{"nameWithOwner":"o/r"},
        "commits":{"nodes":[{"commit":{"statusCheckRollup":{"state":"SUCCESS"}}},{"commit":{"statusCheckRollup":null}},null]}})")
                        .model();
    EXPECT_EQ(pr->checks, CheckSummary {});
}

}
