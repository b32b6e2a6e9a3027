/*
 * Checks how reviewer groups match repositories, how raw reviewer entries become a request of
 * users and teams, which pull requests get an automatic request, and how strictly groups decode
 * from JSON. The matching and cleaning tests walk tables of cases and print the joined input of a
 * case that fails. The helper inRepo supplies a pull request with nothing on it that suppresses a
 * request, so a test adds back just the condition it is about.
 */
#include "reviewergroup.h"
#include "samples.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Undoes what the sample fills in: it is a draft with requested reviewers and reviews, each of
// which keeps autoRequests from asking. The author becomes dev-c, so entries naming dev-c in any
// case must vanish from a request.
PullRequest inRepo(const QString &repo, const QString &id = u"PR_1"_s)
{
    PullRequest pr = Samples::pullRequest(id);
    pr.repo = repo;
    pr.author = u"dev-c"_s;
    pr.isDraft = false;
    pr.requestedReviewers.clear();
    pr.latestReviews.clear();
    return pr;
}

ReviewerGroup group(const QStringList &reviewers, const QStringList &repos = {}, bool autoRequest = true)
{
    return ReviewerGroup::make(u"Team"_s, reviewers, repos, autoRequest);
}

struct CoversCase
{
    QStringList patterns;
    QString repo;
    bool covers;
};

TEST(ReviewerGroup, CoversRepositoriesByWholePatternIgnoringCase)
{
    // Blank patterns count as none, and no patterns cover every repository. "Orga" without a slash
    // matches the owner, "orga/app" must match the full name, and "orga/" matches nothing under
    // orga. Spaces, tabs and Unicode spaces around a pattern are dropped, but a line break is not.
    const CoversCase cases[] = {
        { {}, u"any/repo"_s, true },
        { { u""_s, u" \t"_s }, u"any/repo"_s, true },
        { { u"Orga"_s }, u"orga/app"_s, true },
        { { u"Orga"_s }, u"ORGA/tools"_s, true },
        { { u"Orga"_s }, u"orgb/app"_s, false },
        { { u" orga/app\t"_s }, u"Orga/App"_s, true },
        { { u"orga/app"_s }, u"orga/app2"_s, false },
        { { u"orga/"_s }, u"orga/app"_s, false },
        { { u"solo"_s }, u"SOLO"_s, true },
        { { u"orgb"_s, u"orga/app"_s }, u"orga/app"_s, true },
        { { u"\u2003orga\u00a0"_s }, u"orga/app"_s, true },
        { { u"orga\n"_s }, u"orga/app"_s, false },
    };
    for (const CoversCase &c : cases)
        EXPECT_EQ(group({}, c.patterns).covers(inRepo(c.repo)), c.covers)
            << c.patterns.join(u'|').toStdString() << " on " << c.repo.toStdString();
}

struct RequestCase
{
    QStringList entries;
    QStringList requested;
    QStringList users;
    QStringList teams;
};

TEST(ReviewerRequest, CleansEntriesAndDropsWhatIsPointless)
{
    // The owner here is orga, so "orga/core/x" splits at its first slash into team "core/x", while
    // teams of orgb and the nameless "orga/" are dropped. Of duplicates, the first spelling stays:
    // "Dev-E" wins over "dev-e". In the row with DEV-C, the author and two already requested
    // reviewers fall away, leaving only "web".
    const RequestCase cases[] = {
        { {}, {}, {}, {} },
        { { u"@dev-a"_s, u"Dev-A"_s, u"dev-b "_s }, {}, { u"dev-a"_s, u"dev-b"_s }, {} },
        { { u" @@dev-b@ "_s, u"@"_s, u" "_s }, {}, { u"dev-b"_s }, {} },
        { { u"orga/core"_s, u"ORGA/Core"_s }, {}, {}, { u"core"_s } },
        { { u"orgb/core"_s, u"orga/"_s, u"orga/core/x"_s }, {}, {}, { u"core/x"_s } },
        { { u"DEV-C"_s, u"dev-d"_s, u"Orga/Core"_s, u"orga/web"_s }, { u"Dev-D"_s, u"orga/core"_s }, {}, { u"web"_s } },
        { { u"orgb/core"_s, u"ORGB/core"_s, u"orgb/core"_s }, {}, {}, {} },
        { { u"Dev-E"_s, u"dev-e"_s }, {}, { u"Dev-E"_s }, {} },
    };
    for (const RequestCase &c : cases) {
        PullRequest pr = inRepo(u"orga/app"_s);
        pr.requestedReviewers = c.requested;
        const ReviewerRequest request = ReviewerRequest::make(c.entries, pr);
        // The parentheses around the braced value keep the preprocessor from splitting the macro
        // argument at its comma.
        EXPECT_EQ(request, (ReviewerRequest { c.users, c.teams })) << c.entries.join(u'|').toStdString();
        EXPECT_EQ(request.isEmpty(), c.users.isEmpty() && c.teams.isEmpty());
    }
}

TEST(ReviewerRequest, NamesTheTeamsItLeavesOut)
{
    const PullRequest pr = inRepo(u"orga/app"_s);
    // Names come back without surrounding spaces and @ signs but in their own case. "orga/" is
    // listed although the owner matches, since it names no team.
    EXPECT_EQ(
        ReviewerRequest::foreignTeams({ u"orgb/core"_s, u"@orga/web"_s, u"dev-a"_s, u" orga/ "_s, u"@OrgB/x@"_s }, pr),
        (QStringList { u"orgb/core"_s, u"orga/"_s, u"OrgB/x"_s }));
    EXPECT_TRUE(ReviewerRequest::foreignTeams({ u"ORGA/core"_s, u"dev-b"_s }, pr).isEmpty());
}

TEST(ReviewerGroup, AutoRequestsSkipWhatNeedsNone)
{
    // Each of these differs from "ready" in the one point its id names; "done" differs in the id
    // alone and is skipped through the last argument of autoRequests.
    PullRequest draft = inRepo(u"orga/app"_s, u"draft"_s);
    draft.isDraft = true;
    PullRequest requested = inRepo(u"orga/app"_s, u"requested"_s);
    requested.requestedReviewers = { u"someone"_s };
    PullRequest reviewed = inRepo(u"orga/app"_s, u"reviewed"_s);
    reviewed.latestReviews = { Review { u"someone"_s, u"COMMENTED"_s } };
    const PullRequest done = inRepo(u"orga/app"_s, u"done"_s);
    const PullRequest ready = inRepo(u"orga/app"_s, u"ready"_s);
    const PullRequest elsewhere = inRepo(u"orgb/app"_s, u"elsewhere"_s);
    const PullRequest onlyAuthor = inRepo(u"orgc/lib"_s, u"onlyAuthor"_s);

    // The first and third group both cover "ready" and merge into one request, where "dev-a" and
    // "Dev-A" become a single user. The second covers everything but has automatic requests off,
    // so "elsewhere" gets none. The fourth names only the author, which leaves an empty request
    // that is not returned.
    const QList<ReviewerGroup> groups {
        group({ u"dev-a"_s }, { u"orga/app"_s }),
        group({ u"ignored"_s }, {}, false),
        group({ u"Dev-A"_s, u"orga/core"_s, u"dev-b"_s }, { u"orga"_s }),
        group({ u"dev-c"_s, u"@DEV-C"_s }, { u"orgc/lib"_s }),
    };
    const auto requests = ReviewerGroup::autoRequests(
        groups, { draft, requested, reviewed, done, elsewhere, ready, onlyAuthor }, { u"done"_s });

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].pr, ready);
    EXPECT_EQ(requests[0].request, (ReviewerRequest { { u"dev-a"_s, u"dev-b"_s }, { u"core"_s } }));
    EXPECT_TRUE(ReviewerGroup::autoRequests(groups, {}, {}).isEmpty());
}

TEST(ReviewerGroupJson, RoundTripsAndIsStrict)
{
    const QList<ReviewerGroup> groups { group({ u"@dev-a"_s, u"orga/core"_s }, { u"orga"_s }, true),
        group({}, {}, false) };
    EXPECT_EQ(ReviewerGroup::decodeList(ReviewerGroup::encodeList(groups)), groups);

    QJsonObject json = groups[0].toJson();
    EXPECT_EQ(json.keys(), (QStringList { u"autoRequest"_s, u"id"_s, u"name"_s, u"repos"_s, u"reviewers"_s }));
    EXPECT_EQ(json.value(u"id").toString(), json.value(u"id").toString().toUpper());
    // One group without this key makes the whole list throw, although the group before it is
    // valid.
    json.remove(u"autoRequest");
    const QByteArray array = JsonWriter::compact(QJsonArray { groups[1].toJson(), json });
    EXPECT_THROW(ReviewerGroup::decodeList(array), DecodingError);
}

}
