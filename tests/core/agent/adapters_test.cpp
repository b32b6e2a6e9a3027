/*
 * Pins down the exact command lines and web addresses that hand a prompt to an agent. The first
 * tests call the builders of Amp, ClaudeCode and Codex directly. The LaunchPlan tests go through
 * Agent::launchPlan, which picks the tool by harness, decides whether a given link is a usable
 * session and adds how long to wait. The same prompt runs through all of these, and has to show up
 * as a single entry of the argument list.
 */
#include "agenterror.h"
#include "amp.h"
#include "claudecode.h"
#include "codex.h"
#include "launchplan.h"
#include "samplepr.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Quotes, a shell substitution, a line feed: all reach the tool as one argument, unchanged.
const QString prompt = u"Fix \"it\"; $(rm -rf ~) 'now'\n- and `this`"_qs;
// The look-alike links further down vary this shape and that of the session link.
const QString thread = u"https://ampcode.com/threads/T-0123abcd-4567-89ab-cdef-0123456789ab"_qs;
const QString session = u"https://claude.ai/code/session_01AbC"_qs;

TEST(AmpArguments, ContinueOrStartAThread)
{
    // A thread that is continued takes no title, so "ignored" must not appear among the arguments.
    EXPECT_EQ(Amp::cliArguments(Amp::ThreadTarget { QUrl(thread) }, prompt, u"ignored"_qs),
        (QStringList {
            u"threads"_qs, u"continue"_qs, thread, u"-x"_qs, prompt, u"--orb-execute"_qs, u"--stream-json"_qs }));
    EXPECT_EQ(Amp::cliArguments(Amp::NewThreadTarget { u"octo/shop"_qs }, prompt, u"Fix failing CI: shop#42"_qs),
        (QStringList { u"-x"_qs, prompt, u"--orb-execute"_qs, u"--stream-json"_qs, u"--project"_qs, u"octo/shop"_qs,
            u"--title"_qs, u"Fix failing CI: shop#42"_qs }));
    // An empty title is still passed as an argument of its own. Without it, --title at index 6
    // would be left with no value.
    const QStringList untitled = Amp::cliArguments(Amp::NewThreadTarget { u"octo/shop"_qs }, prompt, QString());
    ASSERT_EQ(untitled.size(), 8);
    EXPECT_EQ(untitled.at(6), u"--title"_qs);
    EXPECT_EQ(untitled.at(7), QString());
}

TEST(AmpArguments, TargetsCompareAndHashByCaseAndPayload)
{
    const Amp::Target a = Amp::ThreadTarget { QUrl(thread) };
    const Amp::Target b = Amp::ThreadTarget { QUrl(thread) };
    // Holds the same text as the thread targets on purpose, so only the kind of target can make
    // them differ.
    const Amp::Target project = Amp::NewThreadTarget { thread };
    EXPECT_EQ(a, b);
    // Equal targets have to hash alike under the same seed, or a hash container would not find
    // them again.
    EXPECT_EQ(Amp::qHash(a, 7), Amp::qHash(b, 7));
    EXPECT_NE(a, project);
    EXPECT_NE(project, Amp::Target(Amp::NewThreadTarget { u"octo/other"_qs }));
}

TEST(ClaudeCodeArguments, SendToACloudSession)
{
    EXPECT_EQ(
        ClaudeCode::cliArguments(QUrl(session), prompt), (QStringList { u"-p"_qs, prompt, u"--cloud"_qs, session }));
}

TEST(CodexArguments, StartACloudTask)
{
    // The prompt comes last and has no option in front of it, unlike with the other two tools.
    EXPECT_EQ(Codex::cliArguments(u"octo/shop"_qs, u"feature/cart"_qs, prompt),
        (QStringList {
            u"cloud"_qs, u"exec"_qs, u"--env"_qs, u"octo/shop"_qs, u"--branch"_qs, u"feature/cart"_qs, prompt }));
}

struct WebPageCase
{
    QString repo, prompt, expected;
};

TEST(ClaudeCodeWebPage, NewSessionWithThePromptFilledIn)
{
    // Characters that mean something in a query have to be escaped: a bare & would end the prompt,
    // a bare # the whole query, and + is often read as a space. The character U+2026 becomes its
    // three UTF-8 bytes, %E2%80%A6. Letters, digits and -._~ stay as they are.
    const WebPageCase cases[] = {
        { u"octo/shop"_qs, u"Fix it & ship = now\n\u2026"_qs,
            u"https://claude.ai/code?prompt=Fix%20it%20%26%20ship%20%3D%20now%0A%E2%80%A6&repositories=octo%2Fshop"_qs },
        { u"octo/shop"_qs, QString(), u"https://claude.ai/code?prompt=&repositories=octo%2Fshop"_qs },
        { u"o/r"_qs, u"aZ09-._~ +?#/%"_qs,
            u"https://claude.ai/code?prompt=aZ09-._~%20%2B%3F%23%2F%25&repositories=o%2Fr"_qs },
    };
    for (const WebPageCase &c : cases) {
        const QUrl url = ClaudeCode::newSessionURL(c.repo, c.prompt);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.expected);
        const QUrlQuery query(url);
        // An & left bare in the prompt would show up here as a third item. An empty prompt still
        // counts as one.
        EXPECT_EQ(query.queryItems().size(), 2);
        EXPECT_EQ(query.queryItemValue(u"prompt"_qs, QUrl::FullyDecoded), c.prompt);
        EXPECT_EQ(query.queryItemValue(u"repositories"_qs, QUrl::FullyDecoded), c.repo);
    }
}

struct PlanCase
{
    const char *name;
    Harness harness;
    // The link handed to launchPlan, if there is one.
    std::optional<QString> session;
    QString tool;
    QStringList arguments;
    std::chrono::milliseconds wait;
    // The link the plan is expected to hold on to; empty when none was given or when it was
    // refused.
    std::optional<QString> keptSession;
};

TEST(LaunchPlan, ToolArgumentsAndWaitPerAgent)
{
    // Expected whenever Amp gets no usable thread link: a refused link leads to a new thread, not
    // to an error.
    const QStringList newThread { u"-x"_qs, prompt, u"--orb-execute"_qs, u"--stream-json"_qs, u"--project"_qs,
        u"octo/shop"_qs, u"--title"_qs, u"Title"_qs };
    // The look-alike host begins with "ampcode.com" but goes on with ".evil.example", so comparing
    // only the start of the link would let it through. The link ending in "/--help" has the right
    // host and id, so the path has to match to its end.
    const PlanCase cases[] = {
        { "amp, new thread", Harness::amp, std::nullopt, u"amp"_qs, newThread, 8s, std::nullopt },
        { "amp, linked thread", Harness::amp, thread, u"amp"_qs,
            { u"threads"_qs, u"continue"_qs, thread, u"-x"_qs, prompt, u"--orb-execute"_qs, u"--stream-json"_qs }, 8s,
            thread },
        { "amp, look-alike link is not a thread", Harness::amp,
            u"https://ampcode.com.evil.example/threads/T-0123abcd-4567-89ab-cdef-0123456789ab"_qs, u"amp"_qs, newThread,
            8s, std::nullopt },
        { "amp, link with more after the id", Harness::amp, thread + u"/--help"_qs, u"amp"_qs, newThread, 8s,
            std::nullopt },
        { "claude, linked session", Harness::claudeCode, session, u"claude"_qs,
            { u"-p"_qs, prompt, u"--cloud"_qs, session }, 30s, session },
        { "codex", Harness::codex, std::nullopt, u"codex"_qs,
            { u"cloud"_qs, u"exec"_qs, u"--env"_qs, u"octo/shop"_qs, u"--branch"_qs, u"feature/cart"_qs, prompt }, 30s,
            std::nullopt },
    };
    for (const PlanCase &c : cases) {
        const std::optional<QUrl> given = c.session ? std::optional(QUrl(*c.session)) : std::nullopt;
        // The repository octo/shop and the branch feature/cart in the expected arguments come from
        // samplePR(), so a change there affects these cases.
        const Agent::LaunchPlan plan = Agent::launchPlan(c.harness, given, samplePR(), prompt, u"Title"_qs);
        EXPECT_EQ(plan.toolName, c.tool) << c.name;
        EXPECT_EQ(plan.arguments, c.arguments) << c.name;
        EXPECT_EQ(plan.wait, c.wait) << c.name;
        const std::optional<QString> kept
            = plan.session ? std::optional(plan.session->toString(QUrl::FullyEncoded)) : std::nullopt;
        EXPECT_EQ(kept, c.keptSession) << c.name;
    }
}

TEST(LaunchPlan, ClaudeCodeNeedsAWholeSessionLink)
{
    const std::optional<QUrl> withoutSession;
    const std::optional<QUrl> lookAlike = QUrl(u"https://claude.ai/code/session_abc-def"_qs);
    // No link and a link with a hyphen in its id end in the same error. Amp would start a new
    // thread instead.
    for (const auto &given : { withoutSession, lookAlike }) {
        try {
            Agent::launchPlan(Harness::claudeCode, given, samplePR(), prompt, u"Title"_qs);
            // Reached only when launchPlan throws nothing, which would otherwise let the test pass
            // without a check.
            ADD_FAILURE() << "expected needsSession";
        } catch (const Agent::AgentError &error) {
            EXPECT_EQ(error.kind(), Agent::AgentError::Kind::needsSession);
            EXPECT_EQ(error.description(), u"Claude Code can only send to an existing cloud session from here."_qs);
        }
    }
}

TEST(AgentError, NotInstalledTexts)
{
    EXPECT_EQ(Agent::AgentError::cliNotFound(Harness::amp).description(),
        u"The Amp CLI isn't installed. Install it from ampcode.com, or use Copy Prompt."_qs);
    EXPECT_EQ(Agent::AgentError::cliNotFound(Harness::claudeCode).description(),
        u"The Claude Code CLI isn't installed. Install it from claude.com/code, or use Copy Prompt."_qs);
    EXPECT_EQ(Agent::AgentError::cliNotFound(Harness::codex).description(),
        u"The Codex CLI isn't installed. Install it with npm i -g @openai/codex, or use Copy Prompt."_qs);
}

}
