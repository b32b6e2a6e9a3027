/*
 * These tests run TokenDiscovery::discover against made-up inputs: a hand-built environment and
 * small shell scripts that stand in for the GitHub tool. The fixture writes the scripts into a
 * temporary folder, and each run adds a line to a shared log there, so a test can check which
 * token came back and also how many tools were started. Variables are expected to win before a
 * tool is started, and the tools are then asked in list order. The last test checks the values a
 * default-built Sources holds.
 */
#include "background.h"
#include "taskrunner.h"
#include "tokendiscovery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class TokenDiscoveryTest : public ::testing::Test
{
protected:
    // A fake GitHub tool: a script that notes each run, checks its arguments and runs `body`.
    QString tool(const char *name, const QByteArray &body, bool executable = true)
    {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The run is logged before the arguments are checked, so a call with the wrong arguments
        // still counts in runs() but ends with status 9. The line on standard error would spoil
        // the expected token if the two streams were mixed.
        file.write("#!/bin/sh\necho run >> '" + ranLog().toUtf8()
            + "'\n"
              "[ \"$#\" = 2 ] && [ \"$1\" = auth ] && [ \"$2\" = token ] || exit 9\n"
              "echo 'noise on standard error' >&2\n"
            + body + "\n");
        // The script must be closed before it is run, since Linux refuses to execute a file that
        // is still open for writing.
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        file.setPermissions(permissions);
        return path;
    }

    int runs() const
    {
        QFile log(ranLog());
        // No log file means that no script has run, so a failed open counts as 0.
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }

    QString ranLog() const { return folder.filePath(QStringLiteral("runs.log")); }
    QString missing() const { return folder.filePath(QStringLiteral("missing/gh")); }

    using Variables = QList<std::pair<const char *, const char *>>;

    static TokenDiscovery::Sources sources(const Variables &variables, QStringList toolPaths = {})
    {
        TokenDiscovery::Sources sources;
        // Starting from an empty environment keeps a real token on the developer's machine out of
        // the results.
        sources.environment = QProcessEnvironment();
        for (const auto &[name, value] : variables)
            sources.environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        sources.toolPaths = std::move(toolPaths);
        sources.toolTimeout = 500ms;
        return sources;
    }

    QTemporaryDir folder;
};

TEST_F(TokenDiscoveryTest, TakesTheFirstVariableThatHoldsAToken)
{
    // This tool would give a token if asked, so the final count of 0 shows that a usable variable
    // stops the search before the tools.
    const QString gh = tool("gh", "echo tool-token");
    struct Case
    {
        Variables variables;
        const char *token;
    };
    // A value is trimmed first, wide U+3000 spaces included, and passed over if it is then empty
    // or has a control character inside. The second case trims to nothing, so the search moves on
    // and returns ghp_third.
    const QList<Case> cases {
        { { { "NIMBREL_GITHUB_TOKEN", "  ghp_first \n" }, { "GH_TOKEN", "ghp_second" } }, "ghp_first" },
        { { { "NIMBREL_GITHUB_TOKEN", " \t " }, { "GITHUB_TOKEN", "ghp_third" } }, "ghp_third" },
        { { { "GH_TOKEN", "" }, { "GITHUB_TOKEN", "\u3000ghp_wide\u3000" } }, "ghp_wide" },
        { { { "NIMBREL_GITHUB_TOKEN", "ghp_bad\x01token" }, { "GH_TOKEN", "ghp_clean" } }, "ghp_clean" },
        { { { "NIMBREL_GITHUB_TOKEN", "ghp_a\r\nX-Injected: 1" }, { "GITHUB_TOKEN", "ghp_b" } }, "ghp_b" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(TokenDiscovery::discover(sources(c.variables, { gh })), QString::fromUtf8(c.token));
    }
    EXPECT_EQ(runs(), 0);
}

TEST_F(TokenDiscoveryTest, AsksTheToolsInOrderUntilOneGivesAToken)
{
    const QStringList paths { missing(), tool("failing", "echo ghp_not_this; exit 1"),
        tool("blank", "printf ' \\n\\t'"), tool("control", "printf 'ghp_a\\033b\\n'"),
        tool("good", "printf ' ghp_from_tool\\n'"), tool("later", "echo ghp_later") };
    EXPECT_EQ(TokenDiscovery::discover(sources({ { "GH_TOKEN", "  " } }, paths)), QStringLiteral("ghp_from_tool"));
    // The four runs are failing, blank, control and good. The missing path cannot start, and later
    // is not reached once good has answered. The token printed by failing does not count because
    // its exit status is 1.
    EXPECT_EQ(runs(), 4);
}

TEST_F(TokenDiscoveryTest, SkipsToolsItMayNotRun)
{
    // Three different obstacles: a path that does not exist, a file without the execute
    // permission, and a folder, whose execute bit does not make it a program.
    const QStringList paths { missing(), tool("plain", "echo ghp_plain", false), folder.path() };
    EXPECT_EQ(TokenDiscovery::discover(sources({}, paths)), std::nullopt);
    EXPECT_EQ(runs(), 0);
}

TEST_F(TokenDiscoveryTest, GivesUpOnAToolThatHangs)
{
    // With exec, sleep takes the place of the shell, so stopping the process stops the sleep too
    // and leaves no child holding the output pipe open.
    const QStringList paths { tool("hangs", "exec sleep 30"), tool("good", "echo ghp_after_wait") };
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(TokenDiscovery::discover(sources({}, paths)), QStringLiteral("ghp_after_wait"));
    // The limit is loose enough for a slow machine after the 500 ms timeout, yet far below the 30
    // seconds of the sleep.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(TokenDiscoveryTest, RunsTheToolAwayFromTheMainThread)
{
    const TokenDiscovery::Sources background = sources({}, { tool("gh", "echo ghp_background") });
    QFuture<std::optional<QString>> token
        = runInBackground([background] { return TokenDiscovery::discover(background); });
    // Waiting here first matters because result() blocks until the future has a value, which would
    // hang the test if the work did not finish.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return token.isFinished(); }));
    EXPECT_EQ(token.result(), QStringLiteral("ghp_background"));
}

TEST_F(TokenDiscoveryTest, LooksAtTheProcessEnvironmentAndTheInstallPathsByDefault)
{
    const TokenDiscovery::Sources defaults;
    EXPECT_EQ(defaults.toolPaths,
        (QStringList { QStringLiteral("/opt/homebrew/bin/gh"), QStringLiteral("/usr/local/bin/gh"),
            QStringLiteral("/usr/bin/gh") }));
    EXPECT_EQ(defaults.environment, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(defaults.toolTimeout, 10s);
}

}
