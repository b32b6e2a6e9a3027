/*
 * Starts fake command-line tools through Agent::run and checks what they received, what the caller
 * gets back and how soon. The fixture's launch runs the task to its end with a fixed pull request,
 * prompt and title, while FakeHome holds the scripts and their notes. The time limits rest on the
 * pauses written into those scripts. The count of live output buffers is shared by the whole
 * process, so each test has to bring it back to zero before the next one starts. The last table
 * needs no process and feeds ready-made results to failureText.
 */
#include "agenterror.h"
#include "faketool.h"
#include "launch.h"
#include "outputbuffer.h"
#include "samplepr.h"
#include "taskrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Holds both kinds of quotes, a semicolon, a command substitution, a line feed and a character
// outside ASCII, so it reaches the tool unchanged only if no shell interprets it on the way.
const QString prompt = u"Fix \"it\"; $(touch pwned) 'now'\n\u2026"_qs;
const QByteArray threadLink = "https://ampcode.com/threads/T-0123abcd-4567-89ab-cdef-0123456789ab";
const QByteArray sessionLink = "https://claude.ai/code/session_01AbC";

class AgentLaunch : public testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the temporary home is still there while
    // a tool left running writes its last file. Objects waiting for deferred deletion are then
    // deleted here, without an event loop having to run again.
    void TearDown() override
    {
        // Every tool of a test ends within a few seconds; its process goes with it.
        EXPECT_TRUE(TestSupport::waitUntil([] { return Agent::OutputBuffer::liveCount() == 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An error thrown by the task comes out of this call, which the tests of refused and failed
    // starts rely on.
    Agent::LaunchResult launch(Harness harness, std::optional<QUrl> session, std::chrono::milliseconds wait)
    {
        return TestSupport::runTask(
            Agent::run(harness, std::move(session), samplePR(), prompt, u"Fix: shop#42"_qs, wait));
    }

    // The framework builds a new fixture for each test, so every test starts with an empty home
    // and HOME is put back afterwards.
    FakeHome home;
};

TEST_F(AgentLaunch, ReturnsOnceTheToolPrintsItsLinkAndLeavesItRunning)
{
    // The link is printed at once and the pause of 1.5 seconds comes after it. A call that waited
    // for the tool to exit would miss the limit of 1200 ms below.
    home.install(u".local/bin"_qs, u"amp"_qs, { { { "{\"thread\":\"" + threadLink + "\"}\n", 1.5 } }, 0 });
    QElapsedTimer clock;
    clock.start();
    const Agent::LaunchResult result = launch(Harness::amp, std::nullopt, 10s);

    EXPECT_LT(clock.elapsed(), 1200);
    EXPECT_EQ(result.sessionURL, QUrl(QString::fromUtf8(threadLink)));
    EXPECT_EQ(result.output, QString::fromUtf8("{\"thread\":\"" + threadLink + "\"}\n"));
    // The tool is still in its pause, so this zero is not a status it has returned but the value a
    // result carries while the tool runs.
    EXPECT_EQ(result.exitCode, 0);
    // The buffer outlives the call for as long as the tool runs; TearDown waits for it to go.
    EXPECT_EQ(Agent::OutputBuffer::liveCount(), 1);
    EXPECT_FALSE(home.finished(u"amp"_qs));

    EXPECT_EQ(home.recordedArguments(u"amp"_qs),
        (QStringList { u"-x"_qs, prompt, u"--orb-execute"_qs, u"--stream-json"_qs, u"--project"_qs, u"octo/shop"_qs,
            u"--title"_qs, u"Fix: shop#42"_qs }));
    EXPECT_TRUE(home.recordedPath(u"amp"_qs).startsWith(u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_qs));
    // A shell takes an empty entry in PATH for the current folder, so joining the parts must not
    // leave one.
    EXPECT_FALSE(home.recordedPath(u"amp"_qs).split(u':').contains(QString()));
    // The script notes its folder with pwd -P, so the expected path needs its symbolic links
    // resolved as well.
    EXPECT_EQ(home.recordedWorkingFolder(u"amp"_qs), QDir(home.path()).canonicalPath());
    EXPECT_EQ(home.recordedInput(u"amp"_qs), QByteArray());
    // The tool works in the home folder, so a shell that evaluated the prompt would have created
    // the file there.
    EXPECT_FALSE(QFile::exists(home.path() + u"/pwned"_qs));

    EXPECT_TRUE(TestSupport::waitUntil([this] { return home.finished(u"amp"_qs); }));
}

TEST_F(AgentLaunch, WithoutALinkReturnsAtTheEndOfTheWaitWhileTheToolGoesOn)
{
    // The wait of 500 ms ends inside the pause of 1.5 seconds, so the link printed afterwards
    // comes too late for the result. The upper limit of 1400 ms lies below the pause and shows
    // that the call did not wait for the second step.
    home.install(u".bun/bin"_qs, u"codex"_qs,
        { { { "Working\n", 1.5 }, { "https://chatgpt.com/codex/tasks/task_e_1\n", 0 } }, 0 });
    QElapsedTimer clock;
    clock.start();
    const Agent::LaunchResult result = launch(Harness::codex, std::nullopt, 500ms);

    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_LT(clock.elapsed(), 1400);
    EXPECT_EQ(result, (Agent::LaunchResult { std::nullopt, u"Working\n"_qs, 0 }));
    EXPECT_EQ(home.recordedArguments(u"codex"_qs),
        (QStringList {
            u"cloud"_qs, u"exec"_qs, u"--env"_qs, u"octo/shop"_qs, u"--branch"_qs, u"feature/cart"_qs, prompt }));
    EXPECT_FALSE(home.finished(u"codex"_qs));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return home.finished(u"codex"_qs); }));
}

TEST_F(AgentLaunch, ToolThatExitsEarlyGivesItsStatusAndOutput)
{
    home.install(u".local/bin"_qs, u"codex"_qs, { { { "a\n\nb\nc\nd\n", 0 } }, 2 });
    QElapsedTimer clock;
    clock.start();
    const Agent::LaunchResult result = launch(Harness::codex, std::nullopt, 10s);

    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(result, (Agent::LaunchResult { std::nullopt, u"a\n\nb\nc\nd\n"_qs, 2 }));
    // Of the four lines with text, a to d, the last three remain; the empty line is not counted.
    // The result itself keeps the output in full.
    EXPECT_EQ(Agent::failureText(Harness::codex, result), u"b\nc\nd"_qs);
}

TEST_F(AgentLaunch, GivenSessionWinsOverTheLinkPrinted)
{
    // The printed link is a well-formed session link too, so only precedence can decide which of
    // the two is returned.
    home.install(u".claude/local"_qs, u"claude"_qs, { { { "https://claude.ai/code/session_Other\n", 0 } }, 0 });
    const QUrl session(QString::fromUtf8(sessionLink));
    const Agent::LaunchResult result = launch(Harness::claudeCode, session, 10s);

    EXPECT_EQ(result.sessionURL, session);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(home.recordedArguments(u"claude"_qs),
        (QStringList { u"-p"_qs, prompt, u"--cloud"_qs, QString::fromUtf8(sessionLink) }));
}

TEST_F(AgentLaunch, OutputIsDecodedWholeAsUtf8)
{
    // The ellipsis is split between two writes; 0xFF is no UTF-8 at all.
    home.install(u".local/bin"_qs, u"amp"_qs, { { { "\xE2\x80", 0.3 }, { "\xA6 \xFF\n", 0 } }, 1 });
    // The bytes E2 80 arrive 0.3 seconds before A6. Decoding each piece alone would give
    // replacement characters instead of U+2026, so the bytes have to be joined first; the lone
    // 0xFF then becomes a single U+FFFD.
    const Agent::LaunchResult result = launch(Harness::amp, std::nullopt, 10s);

    EXPECT_EQ(result.output, u"\u2026 \uFFFD\n"_qs);
    EXPECT_EQ(result.exitCode, 1);
}

TEST_F(AgentLaunch, ToolSeesTheUsualFoldersWhenTheApplicationHasNoPath)
{
    home.install(u".local/bin"_qs, u"codex"_qs, { {}, 0 });
    const QByteArray path = qgetenv("PATH");
    // The environment belongs to the whole process, so the old value is kept and put back as soon
    // as the launch returns.
    qunsetenv("PATH");
    const Agent::LaunchResult result = launch(Harness::codex, std::nullopt, 10s);
    qputenv("PATH", path);

    EXPECT_EQ(result.exitCode, 0);
    // With nothing to append, the four fixed folders stand alone, without a colon at the end.
    EXPECT_EQ(home.recordedPath(u"codex"_qs), u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_qs);
}

struct RefusalCase
{
    const char *name;
    Harness harness;
    std::optional<QUrl> session;
    Agent::AgentError::Kind kind;
    QString text;
};

TEST_F(AgentLaunch, RefusedBeforeAnythingStarts)
{
    // A tool that is there but may not be run counts as missing.
    home.writeFile(u".local/bin/amp"_qs, "#!/bin/sh\n", false);
    // The row for a missing claude passes a session, so the tool is all that is lacking. The last
    // row lacks both and must report the session, which fixes the order of the two checks.
    const RefusalCase cases[] = {
        { "amp not executable", Harness::amp, std::nullopt, Agent::AgentError::Kind::cliNotFound,
            u"The Amp CLI isn't installed. Install it from ampcode.com, or use Copy Prompt."_qs },
        { "codex missing", Harness::codex, std::nullopt, Agent::AgentError::Kind::cliNotFound,
            u"The Codex CLI isn't installed. Install it with npm i -g @openai/codex, or use Copy Prompt."_qs },
        { "claude missing", Harness::claudeCode, QUrl(QString::fromUtf8(sessionLink)),
            Agent::AgentError::Kind::cliNotFound,
            u"The Claude Code CLI isn't installed. Install it from claude.com/code, or use Copy Prompt."_qs },
        { "claude without session", Harness::claudeCode, std::nullopt, Agent::AgentError::Kind::needsSession,
            u"Claude Code can only send to an existing cloud session from here."_qs },
    };
    for (const RefusalCase &c : cases) {
        try {
            launch(c.harness, c.session, 10s);
            // Without this, a launch that wrongly succeeds would pass unnoticed, as the checks sit
            // in the handler.
            ADD_FAILURE() << c.name << ": launched";
        } catch (const Agent::AgentError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_EQ(error.harness(), c.harness) << c.name;
            EXPECT_EQ(error.description(), c.text) << c.name;
        }
        // Read without waiting, since a refusal must come before any buffer is left alive.
        EXPECT_EQ(Agent::OutputBuffer::liveCount(), 0) << c.name;
    }
}

TEST_F(AgentLaunch, ToolThatCannotStartThrowsTheSystemsText)
{
    // The file may be executed, so it is found, but the system cannot load it. The literal is
    // split because E is a hexadecimal digit and would be drawn into the escape before it; the
    // length of 11 is that one byte plus ten characters.
    home.writeFile(u".local/bin/codex"_qs,
        QByteArray("\x7f"
                   "ELF broken",
            11),
        true);
    try {
        launch(Harness::codex, std::nullopt, 10s);
        ADD_FAILURE() << "launched";
    } catch (const MessageError &error) {
        EXPECT_TRUE(error.description().contains(u"Exec format error"_qs)) << error.description().toStdString();
    }
    EXPECT_EQ(Agent::OutputBuffer::liveCount(), 0);
}

struct FailureCase
{
    const char *name;
    Harness harness;
    Agent::LaunchResult result;
    std::optional<QString> text;
};

TEST(AgentFailureText, LastThreeNonEmptyLinesOrTheStatus)
{
    // A status of 0 gives no text even if the output says error. Output made up of line feeds
    // alone counts as none, so the status is named instead.
    const FailureCase cases[] = {
        { "success", Harness::amp, { std::nullopt, u"error\n"_qs, 0 }, std::nullopt },
        { "last three lines", Harness::amp, { std::nullopt, u"a\n\nb\nc\nd\n"_qs, 1 }, u"b\nc\nd"_qs },
        { "fewer lines", Harness::amp, { std::nullopt, u"\nonly one"_qs, 1 }, u"only one"_qs },
        { "no output", Harness::codex, { std::nullopt, QString(), 3 }, u"Codex exited with 3"_qs },
        { "only line feeds", Harness::claudeCode, { std::nullopt, u"\n\n"_qs, 127 },
            u"Claude Code exited with 127"_qs },
        { "negative status", Harness::amp, { std::nullopt, QString(), -1 }, u"Amp exited with -1"_qs },
    };
    for (const FailureCase &c : cases)
        EXPECT_EQ(Agent::failureText(c.harness, c.result), c.text) << c.name;
}

}
