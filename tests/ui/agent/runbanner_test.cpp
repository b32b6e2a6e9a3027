/*
 * Shows one banner for each state an agent run can be in here and checks its message, symbol,
 * session link and dismiss button. The cases are built by run(), which gives them the same title
 * and pull request, so only the agent and the state differ.
 */
#include "agentrunbanner.h"
#include "linkbutton.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

AgentRun run(Harness harness, AgentRun::State state)
{
    return AgentRun { QUuid::createUuid(), harness, QStringLiteral("Fix failing CI: app#3"), QStringLiteral("M"),
        std::move(state) };
}

// What a run should look like in the banner; name becomes the test's suffix.
struct BannerCase
{
    const char *name;
    AgentRun run;
    QString text;
    QString symbol; // empty for the spinner
    bool link;
};

class RunBannerTest : public ::testing::TestWithParam<BannerCase>
{
};

TEST_P(RunBannerTest, ShowsTheRunsStateInTheWordsOfItsOwnAgent)
{
    int dismissed = 0;
    AgentRunBanner banner(nullptr, GetParam().run, [&] { ++dismissed; });
    banner.show();
    EXPECT_EQ(banner.findChild<QLabel *>(QStringLiteral("message"))->text(), GetParam().text);
    const auto *symbol = banner.findChild<QLabel *>(QStringLiteral("stateSymbol"));
    // A banner without a symbol label reads as an empty string, which is how the running case
    // expects the spinner.
    EXPECT_EQ(symbol ? symbol->property("symbol").toString() : QString(), GetParam().symbol);
    const auto *link = banner.findChild<LinkButton *>(QStringLiteral("openSession"));
    EXPECT_EQ(link != nullptr, GetParam().link);
    // The Opened text is far longer than the others, and it too must fit in this width.
    EXPECT_LE(banner.sizeHint().width(), 640);
    QTest::mouseClick(banner.findChild<QToolButton *>(QStringLiteral("dismiss")), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}

const QUrl thread(QStringLiteral("https://ampcode.com/threads/T-1"));

// A sent run has a link button only when it carries a thread address. A failed run shows its error
// alone, without the title.
INSTANTIATE_TEST_SUITE_P(States, RunBannerTest,
    ::testing::Values(BannerCase { "Running", run(Harness::amp, AgentRun::State::running()),
                          QStringLiteral("Sending to Amp: Fix failing CI: app#3"), QString(), false },
        BannerCase { "SentWithLink", run(Harness::amp, AgentRun::State::sent(thread)),
            QStringLiteral("Sent to Amp: Fix failing CI: app#3"), QStringLiteral("checkmark.circle.fill"), true },
        BannerCase { "SentWithoutLink", run(Harness::codex, AgentRun::State::sent(std::nullopt)),
            QStringLiteral("Sent to Codex: Fix failing CI: app#3"), QStringLiteral("checkmark.circle.fill"), false },
        BannerCase { "Opened", run(Harness::claudeCode, AgentRun::State::opened()),
            QStringLiteral("Opened claude.ai/code with the prompt filled in. Press Send there to start the session."),
            QStringLiteral("safari"), false },
        BannerCase { "Failed", run(Harness::amp, AgentRun::State::failed(QStringLiteral("amp: not found"))),
            QStringLiteral("amp: not found"), QStringLiteral("xmark.octagon.fill"), false }),
    [](const auto &info) { return std::string(info.param.name); });

}
