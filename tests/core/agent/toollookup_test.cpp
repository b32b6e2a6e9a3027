/*
 * Checks where the agent looks for command line tools and what environment it gives them. The
 * lookup tests put files into a FakeHome, so cliFolders and locateCLI can be compared with paths
 * below home.path(). The environment tests need no files: toolSearchPath builds the PATH text from
 * an inherited value, and toolEnvironment places such a text among the other variables.
 */
#include "clilocation.h"
#include "faketool.h"
#include "toolenvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(AgentTool, FoldersInLookupOrder)
{
    const FakeHome home;
    const QString h = home.path();
    EXPECT_EQ(Agent::cliFolders(),
        (QStringList { h + u"/.local/bin"_qs, h + u"/.amp/bin"_qs, h + u"/.claude/local"_qs, u"/opt/homebrew/bin"_qs,
            u"/usr/local/bin"_qs, h + u"/.npm-global/bin"_qs, h + u"/.bun/bin"_qs }));
}

TEST(AgentTool, FirstExecutableInFolderOrderWins)
{
    const FakeHome home;
    EXPECT_EQ(Agent::locateCLI(u"amp"_qs), std::nullopt);

    home.writeFile(u".bun/bin/amp"_qs, "#!/bin/sh\n", true);
    EXPECT_EQ(Agent::locateCLI(u"amp"_qs), home.path() + u"/.bun/bin/amp"_qs);

    // .local/bin is searched first, but this file is not executable, so the lookup passes over it
    // and still returns the one in .bun/bin.
    home.writeFile(u".local/bin/amp"_qs, "#!/bin/sh\n", false);
    EXPECT_EQ(Agent::locateCLI(u"amp"_qs), home.path() + u"/.bun/bin/amp"_qs);

    home.writeFile(u".amp/bin/amp"_qs, "#!/bin/sh\n", true);
    EXPECT_EQ(Agent::locateCLI(u"amp"_qs), home.path() + u"/.amp/bin/amp"_qs);
    EXPECT_EQ(Agent::locateCLI(u"codex"_qs), std::nullopt);
}

struct SearchPathCase
{
    std::optional<QString> inherited;
    QString expected;
};

TEST(AgentTool, SearchPathHasTheUsualFoldersFirstAndNoEmptyElement)
{
    const QString usual = u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_qs;
    // Inherited folders follow the usual ones and repeats stay, so /usr/bin appears twice in the
    // third case. Empty elements are dropped, since a shell reads them as the current folder.
    const SearchPathCase cases[] = {
        { std::nullopt, usual },
        { QString(), usual },
        { u"/home/me/bin:/usr/bin"_qs, usual + u":/home/me/bin:/usr/bin"_qs },
        { u":/a::/b:"_qs, usual + u":/a:/b"_qs },
    };
    for (const SearchPathCase &c : cases)
        EXPECT_EQ(Agent::toolSearchPath(c.inherited), c.expected) << c.inherited.value_or(u"(none)"_qs).toStdString();
}

TEST(AgentTool, EnvironmentKeepsTheRestAndSetsThePath)
{
    QProcessEnvironment inherited;
    inherited.insert(u"LANG"_qs, u"C.UTF-8"_qs);
    const QProcessEnvironment environment = Agent::toolEnvironment(inherited);
    EXPECT_EQ(environment.value(u"LANG"_qs), u"C.UTF-8"_qs);
    EXPECT_EQ(environment.value(u"PATH"_qs), u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_qs);
}

}
