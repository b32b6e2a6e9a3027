/*
 * Checks how the checks of a pull request's head commit are reduced to one summary, and how they
 * are fetched. The first tests call CheckRollup directly with hand-made contexts: each context
 * gets a state, contexts of one name merge into a run, and the runs decide the overall state. The
 * later ones serve canned GraphQL replies from a fake server and run the client against it,
 * looking at both the result and the query that was sent.
 */
#include "checkrollup.h"
#include "githubtest.h"

#include <QJsonArray>
#include <QJsonDocument>

using TestSupport::FakeReply;

namespace {

// A null pointer becomes a missing value, while "" stays a present but empty one. The state cases
// depend on that difference.
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Fills only the four fields of a check run. The last three, a commit status's name, state and
// link, stay unset.
ContextDTO checkRun(const char *name, const char *status, const char *conclusion, const char *link = nullptr)
{
    return ContextDTO { text(name), text(status), text(conclusion), text(link), {}, {}, {} };
}

// Builds the expected run. Without a link its url is unset, not an empty QUrl.
CheckRun run(const char *name, CheckState state, const char *link = nullptr)
{
    return CheckRun { QString::fromUtf8(name), state,
        link ? std::optional(QUrl(QString::fromUtf8(link))) : std::nullopt };
}

TEST(CheckRollupTest, GivesEachContextItsState)
{
    struct Case
    {
        const char *status;
        const char *conclusion;
        const char *state;
        CheckState expected;
    };
    // A present state wins over status and conclusion, even when it is empty or unknown, and then
    // gives pending. Without one, any status other than exactly "COMPLETED" is pending, whatever
    // the conclusion: "IN_PROGRESS" with "FAILURE" is pending. A completed run with a missing or
    // unlisted conclusion is skipped. Matching respects case, so "failure" counts as unlisted.
    const QList<Case> cases {
        { nullptr, nullptr, "SUCCESS", CheckState::success },
        { "COMPLETED", "FAILURE", "SUCCESS", CheckState::success },
        { nullptr, nullptr, "FAILURE", CheckState::failure },
        { nullptr, nullptr, "ERROR", CheckState::failure },
        { nullptr, nullptr, "EXPECTED", CheckState::pending },
        { nullptr, nullptr, "", CheckState::pending },
        { "COMPLETED", "SUCCESS", "success", CheckState::pending },
        { nullptr, "SUCCESS", nullptr, CheckState::pending },
        { "QUEUED", nullptr, nullptr, CheckState::pending },
        { "IN_PROGRESS", "FAILURE", nullptr, CheckState::pending },
        { "completed", "SUCCESS", nullptr, CheckState::pending },
        { "COMPLETED", nullptr, nullptr, CheckState::skipped },
        { "COMPLETED", "SUCCESS", nullptr, CheckState::success },
        { "COMPLETED", "FAILURE", nullptr, CheckState::failure },
        { "COMPLETED", "TIMED_OUT", nullptr, CheckState::failure },
        { "COMPLETED", "STARTUP_FAILURE", nullptr, CheckState::failure },
        { "COMPLETED", "ACTION_REQUIRED", nullptr, CheckState::failure },
        { "COMPLETED", "NEUTRAL", nullptr, CheckState::skipped },
        { "COMPLETED", "CANCELLED", nullptr, CheckState::skipped },
        { "COMPLETED", "STALE", nullptr, CheckState::skipped },
        { "COMPLETED", "failure", nullptr, CheckState::skipped },
    };
    for (const Case &c : cases) {
        // Null pointers are replaced by "-" because streaming one as a C string is undefined.
        SCOPED_TRACE(testing::Message() << (c.status ? c.status : "-") << ' ' << (c.conclusion ? c.conclusion : "-")
                                        << ' ' << (c.state ? c.state : "-"));
        EXPECT_EQ(CheckRollup::state(text(c.status), text(c.conclusion), text(c.state)), c.expected);
    }
}

TEST(CheckRollupTest, KeepsTheWorstRunOfEachName)
{
    // Two different links show which of two runs with the same name was kept.
    const char *first = "https://ci.example/1";
    const char *second = "https://ci.example/2";
    struct Case
    {
        const char *name;
        QList<ContextDTO> contexts;
        CheckSummary expected;
    };
    // A worse run takes over the place of the earlier one, so "a" stays ahead of "z" but carries
    // the second link. On a tie the first stays. Over all runs, failure outranks pending, and
    // success outranks skipped. Contexts without a name share the name "check", so two of them
    // become one run.
    const QList<Case> cases {
        { "worse later replaces in place",
            { checkRun("a", "COMPLETED", "SUCCESS", first), checkRun("z", "QUEUED", nullptr),
                checkRun("a", "COMPLETED", "FAILURE", second) },
            { CheckState::failure, { run("a", CheckState::failure, second), run("z", CheckState::pending) } } },
        { "better later is dropped",
            { checkRun("a", "COMPLETED", "FAILURE", first), checkRun("a", "COMPLETED", "SUCCESS", second) },
            { CheckState::failure, { run("a", CheckState::failure, first) } } },
        { "tie keeps the first",
            { checkRun("a", "COMPLETED", "SUCCESS", first), checkRun("a", "COMPLETED", "SUCCESS", second) },
            { CheckState::success, { run("a", CheckState::success, first) } } },
        { "skipped and success", { checkRun("a", "COMPLETED", "SKIPPED"), checkRun("b", "COMPLETED", "SUCCESS") },
            { CheckState::success, { run("a", CheckState::skipped), run("b", CheckState::success) } } },
        { "all skipped", { checkRun("a", "COMPLETED", nullptr) },
            { CheckState::skipped, { run("a", CheckState::skipped) } } },
        { "nameless contexts merge", { ContextDTO {}, ContextDTO {} },
            { CheckState::pending, { run("check", CheckState::pending) } } },
        { "a check run and a status of one name merge",
            { checkRun("ci", "COMPLETED", "SUCCESS"),
                ContextDTO { {}, {}, {}, {}, text("ci"), text("ERROR"), text(second) } },
            { CheckState::failure, { run("ci", CheckState::failure, second) } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rollup itself always says FAILURE here, so the success, skipped and pending results
        // show that its state is ignored as soon as there are runs.
        EXPECT_EQ(CheckRollup::summary(RollupDTO { text("FAILURE"), c.contexts }), c.expected);
    }
}

TEST(CheckRollupTest, WithoutRunsTheRollupsOwnStateDecides)
{
    // No rollup at all and a rollup with neither state nor contexts give the same default summary.
    EXPECT_EQ(CheckRollup::summary(std::nullopt), CheckSummary {});
    EXPECT_EQ(CheckRollup::summary(RollupDTO {}), CheckSummary {});
    EXPECT_EQ(CheckRollup::summary(RollupDTO { text("PENDING"), {} }).state, CheckState::pending);
    EXPECT_EQ(CheckRollup::summary(RollupDTO { text("EXPECTED"), {} }).state, CheckState::pending);
    EXPECT_EQ(CheckRollup::summary(RollupDTO { text("ERROR"), {} }).state, CheckState::failure);
    EXPECT_EQ(CheckRollup::summary(RollupDTO { text("SUCCESS"), {} }).state, CheckState::success);
}

TEST(CheckRollupTest, KeepsOnlyWebLinksWithoutFallingBack)
{
    // Summarises a single context with the given check run link and status link and returns the
    // url of its only run.
    const auto linkOf = [](const char *details, const char *target) {
        return CheckRollup::summary(
            RollupDTO { {}, { ContextDTO { text("x"), {}, {}, text(details), {}, {}, text(target) } } })
            .runs.first()
            .url;
    };
    // The status link is used only when the check run link is missing. A check run link that is
    // present but not http or https gives no url, even with a good status link beside it, as the
    // "not a link" case shows.
    EXPECT_EQ(linkOf(nullptr, "https://ci.example/t"), QUrl(QStringLiteral("https://ci.example/t")));
    EXPECT_EQ(linkOf("http://ci.example/d", "https://ci.example/t"), QUrl(QStringLiteral("http://ci.example/d")));
    EXPECT_EQ(linkOf("not a link", "https://ci.example/t"), std::nullopt);
    EXPECT_EQ(linkOf("javascript:alert(1)", nullptr), std::nullopt);
    EXPECT_EQ(linkOf("file:///etc/passwd", nullptr), std::nullopt);
    EXPECT_EQ(linkOf(nullptr, nullptr), std::nullopt);
}

class ChecksQueryTest : public GitHubTest
{
};

TEST_F(ChecksQueryTest, FetchesTheHeadCommitsChecks)
{
    // The reply must be in place before the client runs, since the request is made inside runTask.
    server.routeGraphQL(QStringLiteral("Checks"), FakeReply::json(fixture("checks.json")));

    const CheckSummary checks = TestSupport::runTask(client.checks(pullRequest()));

    // Runs are compared in order, so both the merging of names and their first-seen order are
    // covered. One failure makes the whole summary a failure although other runs succeeded or are
    // pending.
    EXPECT_EQ(checks,
        (CheckSummary { CheckState::failure,
            { run("build", CheckState::failure, "https://github.com/octo/tools/actions/runs/2/job/1"),
                run("test", CheckState::failure, "https://github.com/octo/tools/actions/runs/1/job/2"),
                run("lint", CheckState::pending),
                run("ci/circleci", CheckState::success, "https://circleci.com/gh/octo/tools/9"),
                run("docs", CheckState::skipped), run("deploy", CheckState::pending) } }));
    const auto request = server.graphQLRequests(u"Checks").first();
    const QString document = request.json().value(u"query").toString();
    // The size and number of lines pin the query's text, so any edit to it, even in spacing, has
    // to be matched here.
    EXPECT_EQ(document.size(), 300);
    EXPECT_EQ(document.split(u'\n').size(), 6);
    EXPECT_TRUE(document.startsWith(u"query Checks($id: ID!) { node(id: $id) { ... on PullRequest {\n"));
    EXPECT_TRUE(document.contains(u"\n    ... on CheckRun { name status conclusion detailsUrl }\n"));
    EXPECT_EQ(request.variables(), (QJsonObject { { QStringLiteral("id"), QStringLiteral("PR_kwDOAAABc85aAAAq") } }));
}

TEST_F(ChecksQueryTest, AMissingNodeCommitOrRollupMeansNoChecks)
{
    // The data breaks off one level deeper in each reply, from the node down to the rollup. The
    // first also carries an error, yet a reply that still has data gives an empty summary instead
    // of failing.
    for (const char *reply :
        { R"({"data":{"node":null},"errors":[{"message":"Could not resolve"}]})", R"({"data":{"node":{}}})",
            R"({"data":{"node":{"commits":{"nodes":[]}}}})", R"({"data":{"node":{"commits":{"nodes":[null]}}}})",
            R"({"data":{"node":{"commits":{"nodes":[{"commit":{"statusCheckRollup":null}}]}}}})" }) {
        // Routed again on each pass, so the newest reply has to replace the one before it.
        server.routeGraphQL(QStringLiteral("Checks"), FakeReply::json(reply));
        EXPECT_EQ(TestSupport::runTask(client.checks(pullRequest())), CheckSummary {}) << reply;
    }
}

TEST_F(ChecksQueryTest, ReadsOnlyTheFirstHundredContexts)
{
    QJsonArray contexts;
    // The names ctx0 to ctx99 are all different. Equal names would merge and the count of 100
    // below would not hold.
    for (int i = 0; i < 100; ++i)
        contexts.append(QJsonObject { { QStringLiteral("__typename"), QStringLiteral("StatusContext") },
            { QStringLiteral("context"), QString(u"ctx" + QString::number(i)) },
            { QStringLiteral("state"), QStringLiteral("SUCCESS") } });
    // The rollup claims FAILURE while each context succeeded, so the expected success can only
    // come from the contexts. The reply is built from the inside out, ending with the node.
    const QJsonObject rollup { { QStringLiteral("state"), QStringLiteral("FAILURE") },
        { QStringLiteral("contexts"), QJsonObject { { QStringLiteral("nodes"), contexts } } } };
    const QJsonObject commit { { QStringLiteral("commit"),
        QJsonObject { { QStringLiteral("statusCheckRollup"), rollup } } } };
    const QJsonObject node { { QStringLiteral("commits"),
        QJsonObject { { QStringLiteral("nodes"), QJsonArray { commit } } } } };
    server.routeGraphQL(QStringLiteral("Checks"),
        FakeReply::json(QJsonObject { { QStringLiteral("data"), QJsonObject { { QStringLiteral("node"), node } } } }));

    const CheckSummary checks = TestSupport::runTask(client.checks(pullRequest()));
    EXPECT_EQ(checks.state, CheckState::success);
    EXPECT_EQ(checks.runs.size(), 100);
}

TEST_F(ChecksQueryTest, FetchesTheRenderedDescription)
{
    // A missing node, a missing field and a null field all give an empty description rather than
    // an error.
    const QList<std::pair<const char *, QString>> cases {
        { R"({"data":{"node":{"bodyHTML":"<p>Adds <code>sub</code>.</p>"}}})",
            QStringLiteral("<p>Adds <code>sub</code>.</p>") },
        { R"({"data":{"node":{}}})", QString() },
        { R"({"data":{"node":{"bodyHTML":null}}})", QString() },
        { R"({"data":{}})", QString() },
    };
    for (const auto &[reply, html] : cases) {
        server.routeGraphQL(QStringLiteral("Body"), FakeReply::json(reply));
        EXPECT_EQ(TestSupport::runTask(client.descriptionHTML(pullRequest())), html) << reply;
    }
    // The whole query is compared, so a change to its text must be repeated here.
    EXPECT_EQ(server.graphQLRequests(u"Body").first().json().value(u"query").toString(),
        QStringLiteral("query Body($id: ID!) { node(id: $id) { ... on PullRequest { bodyHTML } } }"));

    // With errors and no data the task fails for both queries, and the server's message reaches
    // the user behind a "GitHub: " prefix. Compare the earlier reply with a null node, where data
    // was present and the error was passed over.
    server.routeGraphQL(QStringLiteral("Body"), FakeReply::json(R"({"errors":[{"message":"Not allowed"}]})"));
    EXPECT_EQ(failure<GitHubError>(client.descriptionHTML(pullRequest())), QStringLiteral("GitHub: Not allowed"));
    server.routeGraphQL(QStringLiteral("Checks"), FakeReply::json(R"({"errors":[{"message":"Not allowed"}]})"));
    EXPECT_EQ(failure<GitHubError>(client.checks(pullRequest())), QStringLiteral("GitHub: Not allowed"));
}

}
