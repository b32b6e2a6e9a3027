/*
 * Tests the plain functions behind the settings lists, without any widget: splitting typed text
 * and adding it to a list, keeping the collapsed section titles in one string, and naming a new
 * reviewer group. Most rules are tables of named cases run by one parameterized test each, so a
 * new case is a new row.
 */
#include "collapsedsections.h"
#include "reviewergroupssettings.h"
#include "typedlist.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const std::vector<const char *> &list)
{
    QStringList result;
    for (const char *text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

// The expected list is the whole result, earlier items included, not just what was added.
struct TypedCase
{
    const char *name;
    std::vector<const char *> items;
    QString typed;
    std::vector<const char *> expected;
};

class TypedListAdd : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedListAdd, AddsThePiecesInOrder)
{
    EXPECT_EQ(TypedList::added(texts(GetParam().items), GetParam().typed), texts(GetParam().expected));
}

// Two comparisons are at work. A piece already in the list is matched ignoring case, so ALICE adds
// nothing to alice; pieces typed together are matched exactly, so "bob,Bob" adds both.
const TypedCase typedCases[] = {
    { "AtsCommasAndSpaces", {}, QStringLiteral("@alice, bob  carol@"), { "alice", "bob", "carol" } },
    { "ListedIgnoringCase", { "alice" }, QStringLiteral("ALICE"), { "alice" } },
    { "RepeatsCompareExactly", {}, QStringLiteral("bob,Bob"), { "bob", "Bob" } },
    { "ExactRepeatKeptOnce", {}, QStringLiteral("bob bob"), { "bob" } },
    { "OnlySeparators", { "x" }, QStringLiteral(", ,, "), { "x" } },
    { "OnlyAts", {}, QStringLiteral("@@ @"), {} },
    { "TabsDoNotSplit", {}, QStringLiteral("a\tb"), { "a\tb" } },
    { "TeamsKept", { "alice" }, QStringLiteral("acme/web-team"), { "alice", "acme/web-team" } },
};

INSTANTIATE_TEST_SUITE_P(Cases, TypedListAdd, ::testing::ValuesIn(typedCases),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

TEST(TypedListSplit, SplitsAtCommasAndSpacesOnly)
{
    // A line break is no separator and is not trimmed, so it stays on the last piece.
    EXPECT_EQ(TypedList::split(u",a, b,,c d\n"), texts({ "a", "b", "c", "d\n" }));
    EXPECT_TRUE(TypedList::split(u" , ").isEmpty());
}

// The stored text holds the collapsed titles joined by "|". A click adds the title if it is absent
// and removes it if present.
struct CollapseCase
{
    const char *name;
    QString stored;
    QString clicked;
    QString expected;
};

class CollapsedToggle : public ::testing::TestWithParam<CollapseCase>
{
};

TEST_P(CollapsedToggle, WritesTheSortedTitles)
{
    EXPECT_EQ(CollapsedSections::toggled(GetParam().stored, GetParam().clicked), GetParam().expected);
}

// The result is rebuilt from the parsed titles, which drops empty pieces: "||Approved|" with
// Pinned clicked becomes "Approved|Pinned". A title that no section is known by is kept and sorted
// with the others.
const CollapseCase collapseCases[] = {
    { "CollapseFirst", QString(), QStringLiteral("Approved"), QStringLiteral("Approved") },
    { "CollapseSecondSorts", QStringLiteral("Approved"), QStringLiteral("All pull requests"),
        QStringLiteral("All pull requests|Approved") },
    { "ExpandOne", QStringLiteral("All pull requests|Approved"), QStringLiteral("Approved"),
        QStringLiteral("All pull requests") },
    { "ExpandLast", QStringLiteral("All pull requests"), QStringLiteral("All pull requests"), QString() },
    { "StraySeparatorsDropped", QStringLiteral("||Approved|"), QStringLiteral("Pinned"),
        QStringLiteral("Approved|Pinned") },
    { "StraySeparatorsExpand", QStringLiteral("|Approved||"), QStringLiteral("Approved"), QString() },
    { "UnknownTitleKept", QStringLiteral("Someday"), QStringLiteral("Approved"), QStringLiteral("Approved|Someday") },
    // U+FF21 comes before U+1F600 by code point, after it by UTF-16 unit (a surrogate pair).
    { "CodePointOrder", QStringLiteral("\U0001F600"), QStringLiteral("\uFF21"), QStringLiteral("\uFF21|\U0001F600") },
};

INSTANTIATE_TEST_SUITE_P(Cases, CollapsedToggle, ::testing::ValuesIn(collapseCases),
    [](const ::testing::TestParamInfo<CollapseCase> &info) { return std::string(info.param.name); });

TEST(CollapsedRead, IgnoresEmptyPieces)
{
    EXPECT_TRUE(CollapsedSections::read(QStringLiteral("|||")).isEmpty());
    EXPECT_EQ(CollapsedSections::read(QStringLiteral("|Approved|")), QSet<QString> { QStringLiteral("Approved") });
}

QList<ReviewerGroup> named(const std::vector<const char *> &names)
{
    QList<ReviewerGroup> groups;
    for (const QString &name : texts(names))
        groups.append(ReviewerGroup::make(name, {}, {}, false));
    return groups;
}

TEST(ReviewerGroupNames, TakeTheFirstFreeNumberComparingExactly)
{
    EXPECT_EQ(ReviewerGroupsSettings::nextFreeName({}), QStringLiteral("Reviewers 1"));
    // The gap is filled first: with 1 and 3 taken, the answer is 2, not 4.
    EXPECT_EQ(
        ReviewerGroupsSettings::nextFreeName(named({ "Reviewers 1", "Reviewers 3" })), QStringLiteral("Reviewers 2"));
    // Case counts, so "reviewers 1" does not take the number 1.
    EXPECT_EQ(ReviewerGroupsSettings::nextFreeName(named({ "reviewers 1", "Reviewers 2", "Reviewers 3" })),
        QStringLiteral("Reviewers 1"));
}

}
