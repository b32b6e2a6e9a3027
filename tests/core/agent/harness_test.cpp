/*
 * Pins the texts, raw values and order of two enumerations, the harnesses and the agent actions,
 * in tables with one row for each value. The loops walk a table and EnumCases side by side, so the
 * order of the rows is itself under test. Each row also goes back through fromRawValue, which must
 * return the value that the raw text came from.
 */
#include "agentaction.h"
#include "harness.h"

#include <gtest/gtest.h>

namespace {

struct HarnessCase
{
    Harness harness;
    QString raw, name, aSession, sessionNoun;
};

TEST(Harness, TextsAndRawValuesInOrder)
{
    const HarnessCase cases[] = {
        { Harness::amp, u"amp"_qs, u"Amp"_qs, u"an Amp thread"_qs, u"thread"_qs },
        { Harness::claudeCode, u"claudeCode"_qs, u"Claude Code"_qs, u"a Claude Code session"_qs, u"session"_qs },
        { Harness::codex, u"codex"_qs, u"Codex"_qs, u"a Codex task"_qs, u"task"_qs },
    };
    // An assertion that ends the test, because the loop uses one index for both arrays and would
    // run past the end of the shorter one.
    ASSERT_EQ(std::size(EnumCases<Harness>::all), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const HarnessCase &c = cases[i];
        EXPECT_EQ(EnumCases<Harness>::all[i], c.harness);
        EXPECT_EQ(Harnesses::id(c.harness), c.raw);
        EXPECT_EQ(Harnesses::name(c.harness), c.name);
        EXPECT_EQ(Harnesses::aSession(c.harness), c.aSession);
        EXPECT_EQ(Harnesses::sessionNoun(c.harness), c.sessionNoun);
        EXPECT_EQ(fromRawValue<Harness>(c.raw), c.harness);
    }
    // The display name differs from the raw value only in its capital, and claude is only the
    // start of claudeCode. Neither is found, so a raw value must match in case and in length.
    EXPECT_EQ(fromRawValue<Harness>(u"Amp"_qs), std::nullopt);
    EXPECT_EQ(fromRawValue<Harness>(u"claude"_qs), std::nullopt);
}

struct ActionCase
{
    Agent::Action action;
    QString raw, title, symbol;
};

TEST(AgentAction, TextsAndRawValuesInMenuOrder)
{
    using Agent::Action;
    // A new action needs a row here, at the place it has in EnumCases.
    const ActionCase cases[] = {
        { Action::fixConflicts, u"fixConflicts"_qs, u"Fix merge conflicts"_qs, u"arrow.triangle.merge"_qs },
        { Action::fixCI, u"fixCI"_qs, u"Fix failing CI"_qs, u"wrench.and.screwdriver"_qs },
        { Action::addressReview, u"addressReview"_qs, u"Address review comments"_qs, u"text.bubble"_qs },
        { Action::restack, u"restack"_qs, u"Rebase stack onto parent"_qs, u"square.stack.3d.up"_qs },
        { Action::custom, u"custom"_qs, u"Ask\u2026"_qs, u"sparkles"_qs },
    };
    ASSERT_EQ(std::size(EnumCases<Action>::all), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ActionCase &c = cases[i];
        EXPECT_EQ(EnumCases<Action>::all[i], c.action);
        EXPECT_EQ(Agent::id(c.action), c.raw);
        EXPECT_EQ(Agent::title(c.action), c.title);
        EXPECT_EQ(Agent::symbol(c.action), c.symbol);
        EXPECT_EQ(fromRawValue<Action>(c.raw), c.action);
    }
    EXPECT_EQ(Agent::title(Action::custom).size(), 4); // one ellipsis character, not three full stops
    EXPECT_EQ(fromRawValue<Action>(u"FixCI"_qs), std::nullopt);
}

}
