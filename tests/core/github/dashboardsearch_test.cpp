/*
 * Exercises the client's pull request search, and the dashboard made of two such searches, against
 * a fake GraphQL server. The helpers build replies in the shape of a search page, and a route is
 * either one fixed reply or a function that picks a reply from the request's variables. There `q`
 * tells the dashboard's two searches apart, and the presence of `after` tells a later page from
 * the first. The tests set the route, run the request, and then check the result, the recorded
 * requests or the error.
 */
#include "githubtest.h"

#include <QJsonArray>
#include <QJsonDocument>

using TestSupport::FakeReply;
using TestSupport::RecordedRequest;

namespace {

// The trailing blank matters: the scope is appended directly, giving "sort:updated-desc
// repo:octo/tools", and without a scope the blank stays at the end of what is sent.
const QString ownQuery = QStringLiteral("is:open is:pr author:@me archived:false sort:updated-desc ");
const QString reviewQuery = QStringLiteral("is:open is:pr review-requested:@me archived:false sort:updated-desc ");

// Holds just four fields. Tests expect such entries to load, so the decoder has to treat the
// fields left out here, such as labels and commits, as optional.
QJsonObject node(const QString &id, int number)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("number"), number },
        { QStringLiteral("url"), QString(u"https://github.com/octo/tools/pull/" + QString::number(number)) },
        { QStringLiteral("repository"),
            QJsonObject { { QStringLiteral("nameWithOwner"), QStringLiteral("octo/tools") } } } };
}

// `endCursor` is a QJsonValue so that a test can send null as well as a string. Passing {} as
// `viewer` sends a viewer object without any name.
FakeReply page(const QJsonArray &nodes, bool hasNextPage, QJsonValue endCursor,
    QJsonObject viewer = { { QStringLiteral("login"), QStringLiteral("mona") } })
{
    const QJsonObject search { { QStringLiteral("nodes"), nodes },
        { QStringLiteral("pageInfo"),
            QJsonObject {
                { QStringLiteral("hasNextPage"), hasNextPage }, { QStringLiteral("endCursor"), endCursor } } } };
    return FakeReply::json(QJsonObject { { QStringLiteral("data"),
        QJsonObject { { QStringLiteral("viewer"), viewer }, { QStringLiteral("search"), search } } } });
}

QStringList ids(const QList<PullRequest> &prs)
{
    QStringList out;
    for (const PullRequest &pr : prs)
        out.append(pr.id);
    return out;
}

bool isOwnSearch(const RecordedRequest &request)
{
    // A prefix is compared because the scope follows it. Both queries begin with "is:open is:pr "
    // and part at "author:" against "review-requested:".
    return request.variables().value(u"q").toString().startsWith(ownQuery);
}

class DashboardSearchTest : public GitHubTest
{
protected:
    // Answers the own search with `own` and the review search with `review`.
    void routeSearches(FakeReply own, FakeReply review)
    {
        // Both searches use the same operation name, so one route has to choose for each request.
        // The replies are captured by value because the function is called after this method has
        // returned.
        server.routeGraphQL(QStringLiteral("Search"),
            [own, review](const RecordedRequest &request) { return isOwnSearch(request) ? own : review; });
    }
};

TEST_F(DashboardSearchTest, ScopesTheSearchToTheRepositoryFilter)
{
    // Spaces, no-break spaces and tabs around an entry are stripped, but a line break is not.
    // Entries left blank are dropped, a slash selects "repo:" over "org:", and the parts are
    // joined by one blank.
    const QList<std::pair<QStringList, QString>> cases {
        { {}, {} },
        { { QStringLiteral(" \u00a0octo/tools\t"), QStringLiteral("octo"), QString(), QStringLiteral("  ") },
            QStringLiteral("repo:octo/tools org:octo") },
        { { QStringLiteral("a/b/c") }, QStringLiteral("repo:a/b/c") },
        { { QStringLiteral("\nocto") }, QStringLiteral("org:\nocto") },
    };
    for (const auto &[repos, scope] : cases)
        EXPECT_EQ(GitHubClient::scopeQualifiers(repos), scope) << repos.join(u',').toStdString();
}

TEST_F(DashboardSearchTest, OneRefreshSendsTheTwoSearchesOfOnePageEach)
{
    // The review reply names another viewer, so the "mona" expected below cannot have come from
    // it.
    routeSearches(FakeReply::json(fixture("search-page.json")),
        page({ node(QStringLiteral("PR_review"), 5) }, false, QJsonValue::Null,
            { { QStringLiteral("login"), QStringLiteral("other") } }));

    const Dashboard dashboard
        = TestSupport::runTask(client.dashboard({ QStringLiteral("octo/tools"), QStringLiteral("octo") }));

    EXPECT_EQ(dashboard.viewer, QStringLiteral("mona"));
    EXPECT_EQ(ids(dashboard.mine),
        (QStringList {
            QStringLiteral("PR_kwDOAAABc85aAAAq"), QStringLiteral("PR_minimal"), QStringLiteral("PR_awkward") }));
    EXPECT_EQ(ids(dashboard.toReview), QStringList { QStringLiteral("PR_review") });

    const QList<RecordedRequest> requests = server.graphQLRequests(u"Search");
    // Counts all requests, so a search that asked for a second page would show up here.
    ASSERT_EQ(server.requestCount(), 2);
    QStringList queries;
    for (const RecordedRequest &request : requests) {
        // On a first page the `after` variable is left out altogether, not sent as null.
        EXPECT_EQ(request.variables().keys(), QStringList { QStringLiteral("q") });
        queries.append(request.variables().value(u"q").toString());
    }
    // The two searches may arrive in either order. Sorting puts "author:" before
    // "review-requested:".
    queries.sort();
    EXPECT_EQ(queries,
        (QStringList {
            QString(ownQuery + u"repo:octo/tools org:octo"), QString(reviewQuery + u"repo:octo/tools org:octo") }));

    const QString document = requests.first().json().value(u"query").toString();
    // The start and end checked below do not cover the middle of the document; its size and line
    // count do. Any change to the query text has to update these numbers.
    EXPECT_EQ(document.toUtf8().size(), 850);
    EXPECT_EQ(document.count(u'\n'), 17);
    EXPECT_TRUE(document.startsWith(u"query Search($q: String!, $after: String) {\n  viewer { login }\n"));
    EXPECT_TRUE(document.endsWith(u"  commits(last: 1) { nodes { commit { statusCheckRollup { state } } } }\n}"));
}

TEST_F(DashboardSearchTest, WithoutAFilterTheQueriesEndWithABlank)
{
    routeSearches(page({}, false, QJsonValue::Null), page({}, false, QJsonValue::Null));
    TestSupport::runTask(client.dashboard({}));
    QStringList queries;
    for (const RecordedRequest &request : server.requests())
        queries.append(request.variables().value(u"q").toString());
    queries.sort();
    // With no repositories the scope is empty, so the two constants are sent exactly as they
    // stand.
    EXPECT_EQ(queries, (QStringList { ownQuery, reviewQuery }));
}

TEST_F(DashboardSearchTest, ReadsPagesByCursorAndKeepsEachPullRequestOnce)
{
    server.routeGraphQL(QStringLiteral("Search"), [](const RecordedRequest &request) {
        // The second page repeats A, as can happen when results move between two reads, and claims
        // a further page without giving a cursor. Reading has to stop there, since nothing says
        // where to go on, and A keeps its first place: A, B, C.
        if (!request.variables().contains(u"after"))
            return page({ node(QStringLiteral("A"), 1), node(QStringLiteral("B"), 2) }, true, QStringLiteral("c1"));
        return page({ node(QStringLiteral("C"), 3), node(QStringLiteral("A"), 1) }, true, QJsonValue::Null);
    });

    const SearchResult result = TestSupport::runTask(client.search(QStringLiteral("q"), 10));

    EXPECT_EQ(ids(result.prs), (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).variables().value(u"after").toString(), QStringLiteral("c1"));
}

TEST_F(DashboardSearchTest, StopsAtThePageLimit)
{
    // Each page promises another, so only the limit ends the reading: ten requests that return A
    // ten times, kept once.
    server.routeGraphQL(QStringLiteral("Search"), page({ node(QStringLiteral("A"), 1) }, true, QStringLiteral("more")));
    EXPECT_EQ(TestSupport::runTask(client.search(QStringLiteral("q"), 10)).prs.size(), 1);
    EXPECT_EQ(server.requestCount(), 10);

    // The ten requests from above would otherwise still be counted. A limit of 0 must send nothing
    // and give an empty result.
    server.clearRequests();
    EXPECT_EQ(TestSupport::runTask(client.search(QStringLiteral("q"), 0)), SearchResult {});
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(DashboardSearchTest, TakesTheViewerFromTheLastPageThatNamesOne)
{
    // The first page names the viewer by `combinedSlug` instead of `login`, and the last page has
    // a viewer without either. The nameless page must not wipe out the name already found.
    server.routeGraphQL(QStringLiteral("Search"), [](const RecordedRequest &request) {
        if (!request.variables().contains(u"after"))
            return page(
                {}, true, QStringLiteral("c1"), { { QStringLiteral("combinedSlug"), QStringLiteral("octo/bots") } });
        return page({}, false, QJsonValue::Null, {});
    });
    EXPECT_EQ(TestSupport::runTask(client.search(QStringLiteral("q"), 10)).viewer, QStringLiteral("octo/bots"));

    server.routeGraphQL(QStringLiteral("Search"), page({}, false, QJsonValue::Null, {}));
    EXPECT_EQ(TestSupport::runTask(client.search(QStringLiteral("q"), 10)).viewer, QString());
}

TEST_F(DashboardSearchTest, UsesPartialDataBesideErrors)
{
    // Takes the body of a finished page reply apart so that `errors` can be put beside its `data`.
    QJsonObject reply
        = QJsonDocument::fromJson(page({ node(QStringLiteral("A"), 1) }, false, QJsonValue::Null).body).object();
    reply.insert(u"errors",
        QJsonArray { QJsonObject { { QStringLiteral("message"), QStringLiteral("Something went wrong") } } });
    server.routeGraphQL(QStringLiteral("Search"), FakeReply::json(reply));
    // The data wins over the error beside it. A reply with errors and no data fails instead, as
    // the test of the failing review search shows.
    EXPECT_EQ(
        ids(TestSupport::runTask(client.search(QStringLiteral("q"), 1)).prs), QStringList { QStringLiteral("A") });
}

TEST_F(DashboardSearchTest, AHiddenHitOrANullListLeavesTheRestOfTheDashboard)
{
    // As GitHub answers when an organisation enforces single sign-on: null where the token may
    // not look, and an error beside the data.
    const QByteArray samlError = R"("errors":[{"type":"FORBIDDEN","path":["search","nodes",1],)"
                                 R"("extensions":{"saml_failure":true},"locations":[{"line":4,"column":5}],)"
                                 R"("message":"Resource protected by organization SAML enforcement."}])";
    const QByteArray nullEntry = R"({"data":{"viewer":{"login":"mona"},"search":{"nodes":[)"
        + QJsonDocument(node(QStringLiteral("A"), 1)).toJson(QJsonDocument::Compact)
        + R"(,null],"pageInfo":{"hasNextPage":false,"endCursor":null}}},)" + samlError + "}";
    const QByteArray nullList = R"({"data":{"viewer":{"login":"mona"},"search":{"nodes":null,)"
                                R"("pageInfo":{"hasNextPage":false,"endCursor":"Y3Vyc29yOjE="}}},)"
        + samlError + "}";
    // The own search loses only its null entry and keeps A, while the review search reads its null
    // list as empty. Neither turns the error beside the data into a failure.
    routeSearches(FakeReply::json(nullEntry), FakeReply::json(nullList));
    const Dashboard dashboard = TestSupport::runTask(client.dashboard({}));
    EXPECT_EQ(dashboard.viewer, QStringLiteral("mona"));
    EXPECT_EQ(ids(dashboard.mine), QStringList { QStringLiteral("A") });
    EXPECT_TRUE(dashboard.toReview.isEmpty());

    // Only null reads as empty: a missing list, or one of another type, still fails.
    for (const QByteArray &nodes : { QByteArray(), QByteArray(R"("nodes":{},)"), QByteArray(R"("nodes":[5],)") }) {
        SCOPED_TRACE(nodes.toStdString());
        // Each fragment brings its own trailing comma, so the reply is valid JSON even with the
        // empty fragment. The list [5] fails because an entry must be an object or null.
        server.routeGraphQL(QStringLiteral("Search"),
            FakeReply::json(
                R"({"data":{"viewer":{"login":"mona"},"search":{)" + nodes + R"("pageInfo":{"hasNextPage":false}}}})"));
        EXPECT_FALSE(failure<DecodingError>(client.search(QStringLiteral("q"), 1)).isEmpty());
    }
}

TEST_F(DashboardSearchTest, AFailingOwnSearchCancelsTheReviewSearch)
{
    // Both replies are held so that neither search can end before the other is under way;
    // otherwise there might be nothing left to cancel.
    routeSearches(FakeReply::json(R"({"message":"Server Error"})", 502).hold(),
        page({ node(QStringLiteral("R"), 1) }, false, QJsonValue::Null).hold());
    // The task is kept, not awaited: its requests must reach the server while the test is still
    // deciding which reply to let go.
    auto dashboard = client.dashboard({});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 2; }));

    server.releaseHeld(&isOwnSearch);

    EXPECT_EQ(failure<GitHubError>(std::move(dashboard)), QStringLiteral("GitHub returned 502: Server Error"));
    // Only the own search's reply was released, so the count reaches 0 only if the held review
    // request goes away as well.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 0; }));
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(DashboardSearchTest, AFailingReviewSearchFailsTheDashboard)
{
    // Errors without data fail the search, and the message then carries no HTTP status, unlike the
    // 401 below.
    routeSearches(page({ node(QStringLiteral("A"), 1) }, false, QJsonValue::Null),
        FakeReply::json(R"({"errors":[{"message":"Timeout on search"}]})"));
    EXPECT_EQ(failure<GitHubError>(client.dashboard({})), QStringLiteral("GitHub: Timeout on search"));

    // The review search gets a reply without any data here, but the error to report is the 401 of
    // the own search.
    routeSearches(FakeReply::json(R"({"message":"Bad credentials"})", 401), FakeReply::json("{}"));
    EXPECT_EQ(failure<GitHubError>(client.dashboard({})), QStringLiteral("GitHub returned 401: Bad credentials"));
}

TEST_F(DashboardSearchTest, APageOfTheWrongShapeFailsTheWholeSearch)
{
    // Each entry breaks one rule: nested objects that lack their required keys, a number sent as a
    // string, and a number that is not whole.
    const QList<QJsonObject> broken {
        QJsonObject { { QStringLiteral("id"), QStringLiteral("X") }, { QStringLiteral("repository"), QJsonObject {} } },
        QJsonObject {
            { QStringLiteral("labels"), QJsonObject { { QStringLiteral("nodes"), QJsonArray { QJsonObject {} } } } } },
        QJsonObject {
            { QStringLiteral("commits"), QJsonObject { { QStringLiteral("nodes"), QJsonArray { QJsonObject {} } } } } },
        QJsonObject { { QStringLiteral("number"), QStringLiteral("42") } },
        QJsonObject { { QStringLiteral("number"), 4.5 } },
    };
    for (const QJsonObject &bad : broken) {
        SCOPED_TRACE(QJsonDocument(bad).toJson().toStdString());
        // The good entry A stands beside the broken one, so the failure shows that a malformed
        // entry is not skipped the way a null one is.
        server.routeGraphQL(
            QStringLiteral("Search"), page({ node(QStringLiteral("A"), 1), bad }, false, QJsonValue::Null));
        EXPECT_FALSE(failure<DecodingError>(client.search(QStringLiteral("q"), 1)).isEmpty());
    }
    // Here the whole `search` object is absent, and the message has to give the full path of the
    // missing key.
    server.routeGraphQL(QStringLiteral("Search"), FakeReply::json(R"({"data":{"viewer":{"login":"m"}}})"));
    EXPECT_EQ(
        failure<DecodingError>(client.search(QStringLiteral("q"), 1)), QStringLiteral("Key \"data.search\": missing."));
}

}
