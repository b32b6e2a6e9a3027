/*
 * Checks how GitHubClient behaves around its requests rather than what it decodes: that separate
 * loads overlap, that a load survives the client's destruction, and which origin the environment
 * selects. The first two tests use held replies to freeze requests in flight, act, and then
 * release them before collecting the results.
 */
#include "githubtest.h"

#include <QCoreApplication>
#include <QProcess>

using TestSupport::FakeReply;

namespace {

class GitHubClientTest : public GitHubTest
{
};

TEST_F(GitHubClientTest, ChecksDiffAndCommentsRunAtTheSameTime)
{
    server.routeGraphQL(QStringLiteral("Checks"), FakeReply::json(R"({"data":{"node":null}})").hold());
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::text("diff").hold());
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42/comments"), FakeReply::json("[]").hold());

    auto checks = client.checks(pullRequest());
    auto diff = client.diff(pullRequest());
    auto comments = client.reviewComments(pullRequest());
    // Three held replies at once prove the overlap: if one load waited for another to finish, the
    // count would stop below 3 and the wait would fail.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 3; }));
    server.releaseHeld();

    EXPECT_EQ(TestSupport::runTask(std::move(checks)), CheckSummary {});
    EXPECT_EQ(TestSupport::runTask(std::move(diff)), QByteArray("diff"));
    EXPECT_TRUE(TestSupport::runTask(std::move(comments)).isEmpty());
}

TEST_F(GitHubClientTest, ATaskOutlivesTheClientThatStartedIt)
{
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42/comments"), FakeReply::json("[]").hold());
    // The optional lets the test destroy the client at a chosen moment, while its request is still
    // held.
    std::optional<GitHubClient> shortLived(std::in_place, QStringLiteral("ghp_short"), server.url());
    auto comments = shortLived->reviewComments(pullRequest());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));

    shortLived.reset();
    server.releaseHeld();

    EXPECT_TRUE(TestSupport::runTask(std::move(comments)).isEmpty());
}

// The origin is read from the environment once per process, so each setting runs in a child.
TEST(GitHubOriginTest, TheEnvironmentCanNameAnotherOrigin)
{
    const QString expected = qEnvironmentVariable("NIMBREL_TEST_EXPECTED_ORIGIN");
    // Set only in a child process, which does the single comparison and returns before the loop
    // that would start further children.
    if (!expected.isEmpty()) {
        EXPECT_EQ(GitHubTransport::defaultApiUrl(), QUrl(expected));
        return;
    }
    // Surrounding whitespace is trimmed from a usable address, while another scheme or plain text
    // falls back to the public API.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral(" http://127.0.0.1:9/\n"), QStringLiteral("http://127.0.0.1:9/") },
        { QStringLiteral("ftp://files.example"), QStringLiteral("https://api.github.com") },
        { QStringLiteral("not a link"), QStringLiteral("https://api.github.com") },
    };
    for (const auto &[configured, origin] : cases) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NIMBREL_GITHUB_API_URL"), configured);
        environment.insert(QStringLiteral("NIMBREL_TEST_EXPECTED_ORIGIN"), origin);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=GitHubOriginTest.TheEnvironmentCanNameAnotherOrigin") });
        // Waits at most 30 seconds, so a child that hangs fails the test instead of blocking the
        // run.
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << configured.toStdString() << child.readAll().toStdString();
    }
}

}
