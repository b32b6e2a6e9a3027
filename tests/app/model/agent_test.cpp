/*
 * Checks how pull requests and draft comments are handed to coding agents: the arguments the tool
 * gets, the run the model shows, and whether the drafts go or stay. The fixture points HOME at a
 * temporary folder and installs shell scripts there under the tools' names, which note their
 * arguments in a file that the tests read back. A script either ends at once or sleeps past the
 * shortened launch wait, giving a quick failure or a tool that is still at work. Scripts can
 * outlive the test body, so the teardown waits for them before the fixture goes away.
 */
#include "modeltest.h"

#include "agenterror.h"
#include "claudecode.h"
#include "outputbuffer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using TestSupport::runTask;
using TestSupport::waitUntil;

namespace {

const QString threadLink = QStringLiteral("https://ampcode.com/threads/T-0123abcd-4567-89ab-cdef-0123456789ab");
// How often a launch looks at its tool's output.
constexpr int launchPollMs = 200;
const QString sessionLink = QStringLiteral("https://claude.ai/code/session_abc123");

}

// A started model with a home folder of its own, in which fake agent tools are installed.
class AgentTest : public ModelTest
{
protected:
    AgentTest()
        : m_previousHome(qgetenv("HOME"))
    {
        // HOME belongs to the whole process, so the destructor has to put the old value back, or
        // later tests would look in a deleted folder.
        qputenv("HOME", home.path().toUtf8());
    }
    ~AgentTest() override { qputenv("HOME", m_previousHome); }

    void SetUp() override
    {
        // Set before the model starts. Scripts installed with a one-second sleep are still running
        // after these 400 ms, while those without a sleep have normally ended.
        agentWait = std::chrono::milliseconds(400);
        github.setDashboard(u"me"_qs, { minePR(u"M"_qs, 3) }, { reviewPR(u"R"_qs, 4) });
        startedModel();
    }

    // Launches go on after their run is shown: let every tool and every launch end, so that
    // no launch is left suspended (and reported as leaked) when the test ends.
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([] { return Agent::OutputBuffer::liveCount() == 0; }));
        // A launch sees that its tool has ended only at its next look, up to 200 ms later; two
        // intervals, 400 ms, leave it time to finish.
        QTest::qWait(2 * launchPollMs);
    }

    // A tool that records its arguments, prints `output`, waits `seconds` and exits with `status`.
    void install(const QString &name, const QByteArray &output, int status, double seconds = 0)
    {
        QDir(home.path()).mkpath(u".local/bin"_qs);
        QFile tool(home.path() + u"/.local/bin/" + name);
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // Arguments are recorded before anything is printed, so a test can read them while the
        // script still sleeps. Each ends in a NUL, as prompts contain line breaks. The quoted
        // 'END' keeps the shell from expanding the output; an empty output still prints one blank
        // line.
        tool.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > \"$HOME/" + name.toUtf8()
            + ".argv\"\ncat <<'END'\n" + output + "\nEND\nsleep " + QByteArray::number(seconds) + "\nexit "
            + QByteArray::number(status) + "\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QStringList arguments(const QString &name) const
    {
        QFile file(home.path() + u'/' + name + u".argv");
        // No file means that the tool never ran, which tests use to prove that nothing was
        // launched.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &argument : file.readAll().split('\0'))
            out.append(QString::fromUtf8(argument));
        // Each argument is followed by a NUL, so the split ends in an empty piece: `a\0b\0` gives
        // a, b and an empty string. Only that last piece goes; empty arguments in between stay.
        out.removeLast();
        return out;
    }

    PRDetail *withDraft(const QString &prID)
    {
        PRDetail *detail = model->detail(pr(prID));
        detail->addDraft(DraftComment::make(u"src/a.txt"_qs, 7, std::nullopt, DiffSide::right, u"rename this"_qs));
        return detail;
    }

    QTemporaryDir home;

private:
    QByteArray m_previousHome;
};

TEST_F(AgentTest, DraftsHandedToAmpGoAndTheRunShowsTheThread)
{
    install(u"amp"_qs, "starting\n" + threadLink.toUtf8(), 0, 1);
    PRDetail *detail = withDraft(u"R"_qs);
    QSignalSpy runs(model.get(), &AppModel::agentRunChanged);

    // Nothing returned means the hand-off succeeded; otherwise the text of the failure comes back.
    EXPECT_EQ(runTask(model->sendDraftsToAgent(pr(u"R"_qs), u"Please"_qs)), std::nullopt);
    // Two changes: the run appears as running, then turns to sent.
    EXPECT_EQ(runs.count(), 2);
    ASSERT_TRUE(model->agentRun().has_value());
    EXPECT_EQ(model->agentRun()->title, u"Review feedback: app#4"_qs);
    EXPECT_EQ(model->agentRun()->prID, u"R"_qs);
    EXPECT_EQ(model->agentRun()->state.kind, AgentRun::State::Kind::sent);
    EXPECT_EQ(model->agentRun()->state.sessionURL, QUrl(threadLink));
    EXPECT_TRUE(detail->drafts().isEmpty());
    EXPECT_TRUE(AppSettings().drafts(u"R"_qs).isEmpty());
    const QStringList args = arguments(u"amp"_qs);
    ASSERT_EQ(args.size(), 8);
    // The prompt is the second argument and names each draft by file and line, here `src/a.txt:7`,
    // before its text.
    EXPECT_TRUE(args[1].contains(u"`src/a.txt:7`: rename this"_qs));
    EXPECT_EQ(args.last(), u"Review feedback: app#4"_qs);
}

TEST_F(AgentTest, AFailingToolGivesItsLastLinesAndTheDraftsStay)
{
    install(u"amp"_qs, "a\n\nb\nc\nd", 1);
    PRDetail *detail = withDraft(u"R"_qs);
    // Only the last three lines are kept, so `a` and the blank line are dropped. The returned text
    // and the run's message are the same.
    EXPECT_EQ(runTask(model->sendDraftsToAgent(pr(u"R"_qs), QString())), u"b\nc\nd"_qs);
    EXPECT_EQ(model->agentRun()->state.kind, AgentRun::State::Kind::failed);
    EXPECT_EQ(model->agentRun()->state.message, u"b\nc\nd"_qs);
    // The drafts were not delivered, so they have to stay for another try.
    EXPECT_EQ(detail->drafts().size(), 1);
}

TEST_F(AgentTest, OneCommentToASilentFailingCodexRaisesItsStatus)
{
    model->setHarness(Harness::codex);
    install(u"codex"_qs, "", 3);
    const DraftComment draft = DraftComment::make(u"x.txt"_qs, 1, std::nullopt, DiffSide::left, u"why?"_qs);
    try {
        // Unlike sendDraftsToAgent, which returns its failure, this one throws it. With nothing
        // but a blank line printed, the exit status has to serve as the message.
        runTask(model->sendCommentToAgent(draft, pr(u"M"_qs)));
        ADD_FAILURE() << "the hand-off did not fail";
    } catch (const AgentSendError &error) {
        EXPECT_EQ(error.description(), u"Codex exited with 3"_qs);
    }
    EXPECT_EQ(model->agentRun()->title, u"Review comment: app#3"_qs);
    EXPECT_EQ(arguments(u"codex"_qs).mid(0, 6),
        (QStringList { u"cloud"_qs, u"exec"_qs, u"--env"_qs, u"acme/app"_qs, u"--branch"_qs, u"branch-M"_qs }));
}

TEST_F(AgentTest, AMissingToolFailsWithItsInstallHint)
{
    model->runAgent(Agent::Action::fixCI, pr(u"M"_qs), QString());
    // runAgent returns while the run is still going, so the outcome has to be waited for; the run
    // itself is already there to read.
    ASSERT_TRUE(waitUntil([&] { return model->agentRun()->state.kind != AgentRun::State::Kind::running; }));
    EXPECT_EQ(model->agentRun()->title, u"Fix failing CI: app#3"_qs);
    EXPECT_EQ(model->agentRun()->state.message, Agent::AgentError::cliNotFound(Harness::amp).description());
}

TEST_F(AgentTest, ClaudeCodeWithoutASessionOpensItsWebPage)
{
    model->setHarness(Harness::claudeCode);
    install(u"claude"_qs, "", 0);
    PRDetail *detail = withDraft(u"R"_qs);
    EXPECT_EQ(runTask(model->sendDraftsToAgent(pr(u"R"_qs), QString())), std::nullopt);
    EXPECT_EQ(model->agentRun()->state.kind, AgentRun::State::Kind::opened);
    ASSERT_EQ(world->opened.size(), 1);
    EXPECT_EQ(world->opened.first().host(), u"claude.ai"_qs);
    // The slash of acme/app has to be percent-encoded to stay inside the query value.
    EXPECT_TRUE(world->opened.first().toString().contains(u"repositories=acme%2Fapp"_qs));
    EXPECT_TRUE(detail->drafts().isEmpty());
    // The tool is installed, yet it left no arguments: without a session to continue, only the web
    // page is used.
    EXPECT_TRUE(arguments(u"claude"_qs).isEmpty());
}

TEST_F(AgentTest, WithoutABrowserTheWebPageHandOffFailsAndKeepsTheDrafts)
{
    model->setHarness(Harness::claudeCode);
    world->browser = false;
    PRDetail *detail = withDraft(u"R"_qs);
    const std::optional<QString> failure = runTask(model->sendDraftsToAgent(pr(u"R"_qs), QString()));
    EXPECT_EQ(failure, u"Couldn't open the Claude Code web page in a browser."_qs);
    EXPECT_EQ(model->agentRun()->state.kind, AgentRun::State::Kind::failed);
    // A page that never opened handed nothing over, so the draft is kept.
    EXPECT_EQ(detail->drafts().size(), 1);
}

TEST_F(AgentTest, ClaudeCodeWithALinkedSessionLaunchesItsTool)
{
    FakePR linked = reviewPR(u"R"_qs, 4);
    linked.body = u"Session: "_qs + sessionLink;
    github.setDashboard(u"me"_qs, {}, { linked });
    // The model knows the session link only from the pull request's body, so it has to read the
    // changed dashboard first.
    runTask(model->refresh());
    model->setHarness(Harness::claudeCode);
    install(u"claude"_qs, "working", 0, 1);
    model->runAgent(Agent::Action::custom, pr(u"R"_qs), u"Tidy up"_qs);
    ASSERT_TRUE(waitUntil([&] { return model->agentRun()->state.kind != AgentRun::State::Kind::running; }));
    EXPECT_EQ(model->agentRun()->state.kind, AgentRun::State::Kind::sent);
    // The script prints no link, so this address comes from the pull request's body. The same link
    // is passed to the tool as its last argument.
    EXPECT_EQ(model->agentRun()->state.sessionURL, QUrl(sessionLink));
    EXPECT_EQ(model->agentRun()->harness, Harness::claudeCode);
    const QStringList args = arguments(u"claude"_qs);
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0], u"-p"_qs);
    EXPECT_TRUE(args[1].endsWith(u":\n\nTidy up"_qs));
    EXPECT_EQ(args[3], sessionLink);
    EXPECT_TRUE(world->opened.isEmpty());
}

TEST_F(AgentTest, OnlyTheNewestRunIsShownAndADismissedOneStaysAway)
{
    install(u"amp"_qs, "no link here", 0, 1);
    model->runAgent(Agent::Action::fixConflicts, pr(u"M"_qs), QString());
    const QUuid first = model->agentRun()->id;
    model->setHarness(Harness::codex); // the run keeps its agent
    EXPECT_EQ(model->agentRun()->harness, Harness::amp);
    model->setHarness(Harness::amp);
    // Starts while the first script still sleeps, so two launches are under way and only this one
    // may be shown.
    model->runAgent(Agent::Action::restack, pr(u"M"_qs), QString());
    const QUuid second = model->agentRun()->id;
    EXPECT_NE(first, second);
    ASSERT_TRUE(waitUntil([&] { return model->agentRun()->state.kind == AgentRun::State::Kind::sent; }));
    QTest::qWait(100);
    // The first run's outcome must not replace the newer one when it arrives.
    EXPECT_EQ(model->agentRun()->id, second);

    model->runAgent(Agent::Action::fixCI, pr(u"M"_qs), QString());
    model->setAgentRun(std::nullopt);
    // Longer than the 400 ms launch wait, so the dismissed run has had time to report and would be
    // back if its result were still shown.
    QTest::qWait(600);
    EXPECT_EQ(model->agentRun(), std::nullopt);
}

TEST_F(AgentTest, CommentsGoToTheAgentByDestination)
{
    struct Case
    {
        CommentDestination destination;
        QString prID;
        bool expected;
    };
    // agentForMine depends on whose pull request it is: M is the user's own and goes to the agent,
    // R is someone else's and does not. The other two destinations are tried with the pull request
    // for which agentForMine would answer the opposite.
    const QList<Case> cases {
        { CommentDestination::github, u"M"_qs, false },
        { CommentDestination::agent, u"R"_qs, true },
        { CommentDestination::agentForMine, u"M"_qs, true },
        { CommentDestination::agentForMine, u"R"_qs, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(model->commentsGoToAgent(pr(c.prID), c.destination), c.expected)
            << rawValue(c.destination).toStdString() << ' ' << c.prID.toStdString();
}
