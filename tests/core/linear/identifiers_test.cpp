/*
 * Runs a table of pull requests through Linear::identifiers and compares the returned keys, order
 * included. A row fills some of the head branch, title and body, and the parameterized test copies
 * them into a PullRequest, so a new matching rule needs a row, not a new test. Rows about one
 * field leave the other two empty, which ties each key to its source. A separate test checks the
 * three patterns themselves.
 */
#include "linear.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
    // ASCII letters, digits or underscores.
    const char *name;
    QString headRef;
    QString title;
    QString body;
    // Compared as a whole list, so order and repeats count; an empty list means that no key may be
    // found.
    QStringList expected;
};

// Names the case in test output.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Decodes as UTF-8 explicitly because the rows hold non-ASCII letters and escapes.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList keys(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

// Branch keys match in either case and come out in capitals, but must stand at the start or after
// a slash: "eng-1/eng-2" gives two keys, "eng-1-eng-2" only ENG-1. Title keys must already be in
// capitals and may follow a hyphen, so "FOO-BAR-12" gives BAR-12. The body counts only through
// full issue links. In all three a team key has at most ten characters. Keys are listed branch
// first, then title, then body, and a repeat keeps its first place.
const QList<Case> cases = {
    // Head branches.
    { "BranchKeyFirst", u8("eng-42-fix-login"), {}, {}, keys({ "ENG-42" }) },
    { "BranchKeyBetweenSlashes", u8("feature/ENG-7/cleanup"), {}, {}, keys({ "ENG-7" }) },
    { "BranchKeyBeforeUnderscore", u8("user/eng-7_cleanup"), {}, {}, keys({ "ENG-7" }) },
    { "BranchKeyAtEnd", u8("user/eng-7"), {}, {}, keys({ "ENG-7" }) },
    { "BranchLetterAfterNumber", u8("eng-42x"), {}, {}, {} },
    { "BranchAnyWordCounts", u8("release-2024"), {}, {}, keys({ "RELEASE-2024" }) },
    { "BranchTwoKeysAfterSlash", u8("eng-1/eng-2"), {}, {}, keys({ "ENG-1", "ENG-2" }) },
    { "BranchSecondKeyAfterHyphen", u8("eng-1-eng-2"), {}, {}, keys({ "ENG-1" }) },
    { "BranchKeyInsideWord", u8("fix-eng-42"), {}, {}, {} },
    { "BranchTeamKeyOfTen", u8("abcdefghij-1"), {}, {}, keys({ "ABCDEFGHIJ-1" }) },
    { "BranchTeamKeyOfEleven", u8("abcdefghijk-1"), {}, {}, {} },
    { "BranchTeamKeyStartsWithDigit", u8("1eng-1"), {}, {}, {} },
    { "BranchMixedCase", u8("Eng-5-work"), {}, {}, keys({ "ENG-5" }) },
    // Titles.
    { "TitleKey", {}, u8("ENG-42: fix the login"), {}, keys({ "ENG-42" }) },
    { "TitleLowerCase", {}, u8("eng-42 fix"), {}, {} },
    { "TitleLongerChain", {}, u8("FOO-BAR-12 done"), {}, keys({ "BAR-12" }) },
    { "TitleTeamKeyOfEleven", {}, u8("ABCDEFGHIJK-1"), {}, {} },
    { "TitleSeveralKeys", {}, u8("[ENG-1] and ENG-2, OPS-3."), {}, keys({ "ENG-1", "ENG-2", "OPS-3" }) },
    { "TitleInsideWord", {}, u8("xENG-1 ENG-2x ENG_3 ENG-4_"), {}, {} },
    { "TitleNonAsciiLetterBefore", {}, u8("éENG-42"), {}, {} },
    { "TitleNonAsciiLetterAfter", {}, u8("ENG-42ü"), {}, {} },
    { "TitleCyrillicNeighbours", {}, u8("задачаENG-1 ENG-2задача"), {}, {} },
    { "TitleNonAsciiPunctuation", {}, u8("«ENG-42» — ENG-43…"), {}, keys({ "ENG-42", "ENG-43" }) },
    { "TitleNonAsciiSpace", {}, u8("fix\u00a0ENG-42\u3000done"), {}, keys({ "ENG-42" }) },
    { "TitleNonAsciiDigitAfter", {}, u8("ENG-42\u0663"), {}, {} },
    // A word boundary looks through combining marks and format characters to the character
    // beyond them, and only letters, marks, decimal digits and connectors are word characters.
    { "TitleMarkOrFormatCharacterAfter", {}, u8("ENG-42\u0301 ENG-43\u200b ENG-44\u00ad ENG-45\ufe0f"), {}, {} },
    { "TitleMarkAfterALetterBefore", {}, u8("x\u0301ENG-42"), {}, {} },
    { "TitleMarksBeforeAfterNoWord", {}, u8("\u0301ENG-42 and \u200dENG-43 (\u00adENG-44)"), {},
        keys({ "ENG-42", "ENG-43", "ENG-44" }) },
    { "TitleConnectorAfter", {}, u8("ENG-1\u203f"), {}, {} },
    { "TitleOtherNumberAfter", {}, u8("ENG-4\u00b2"), {}, keys({ "ENG-4" }) },
    { "TitleEmojiAfter", {}, u8("ENG-9\U0001F44D\U0001F3FD"), {}, keys({ "ENG-9" }) },
    // Description links.
    { "LinkKey", {}, {}, u8("See https://linear.app/acme/issue/ENG-42/fix-login"), keys({ "ENG-42" }) },
    { "LinkLowerCaseKey", {}, {}, u8("https://linear.app/acme/issue/eng-42"), keys({ "ENG-42" }) },
    { "LinkAnotherScheme", {}, {}, u8("http://linear.app/acme/issue/ENG-42"), {} },
    { "LinkHostInCapitals", {}, {}, u8("https://LINEAR.APP/acme/issue/ENG-42"), {} },
    { "LinkOtherHost", {}, {}, u8("https://linearXapp/acme/issue/ENG-42 https://example.com/acme/issue/ENG-1"), {} },
    { "LinkWithoutWorkspace", {}, {}, u8("https://linear.app/issue/ENG-42"), {} },
    { "LinkWorkspaceWithSpace", {}, {}, u8("https://linear.app/ac me/issue/ENG-42"), {} },
    { "LinkNothingRequiredAfterNumber", {}, {}, u8("https://linear.app/acme/issue/ENG-42abc"), keys({ "ENG-42" }) },
    { "LinkTeamKeyOfEleven", {}, {}, u8("https://linear.app/acme/issue/ABCDEFGHIJK-1"), {} },
    { "LinkSeveral", {}, {}, u8("https://linear.app/a/issue/A-1\nhttps://linear.app/b/issue/b-2)"),
        keys({ "A-1", "B-2" }) },
    { "KeyWithoutLinkInDescription", {}, {}, u8("Fixes ENG-42"), {} },
    // Order and repeats.
    { "RepeatListedOnceAtBranchPlace", u8("ops-1/eng-42"), u8("ENG-42 and OPS-2"),
        u8("https://linear.app/a/issue/eng-42 https://linear.app/a/issue/WEB-3"),
        keys({ "OPS-1", "ENG-42", "OPS-2", "WEB-3" }) },
    { "RepeatWithinTitle", {}, u8("ENG-1 ENG-1"), {}, keys({ "ENG-1" }) },
    { "NoKeys", u8("main"), u8("Update the readme"), u8("Nothing to see."), {} },
    // Case-insensitive matching and upper-casing follow Unicode, not the locale.
    { "UnicodeCaseFolding", u8("ſtore-1"), {}, {}, keys({ "STORE-1" }) },
};

class IdentifiersTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(IdentifiersTest, FindsTheKeys)
{
    const Case &c = GetParam();
    PullRequest pullRequest;
    // Fields the row left out are empty strings here, so they can add no keys.
    pullRequest.headRef = c.headRef;
    pullRequest.title = c.title;
    pullRequest.body = c.body;
    EXPECT_EQ(Linear::identifiers(pullRequest), c.expected);
}

// The generator returns the row's name, so a failing row is reported by that name and not by its
// index.
INSTANTIATE_TEST_SUITE_P(Cases, IdentifiersTest, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// With exactly one group, captured(1) is the key in a match of any of the three patterns.
TEST(LinearPatterns, EachHasOneCaptureGroup)
{
    // The list holds pointers because an initializer list cannot hold references.
    for (const QRegularExpression *pattern :
        { &Linear::branchPattern(), &Linear::titlePattern(), &Linear::urlPattern() }) {
        // An invalid pattern has a capture count of -1, so this check tells a syntax error apart
        // from a wrong number of groups.
        EXPECT_TRUE(pattern->isValid());
        EXPECT_EQ(pattern->captureCount(), 1);
    }
    // One letter plus up to nine more characters gives the limit of ten. Nothing follows the
    // digits, so a link ending in ENG-42abc still yields ENG-42, and the escaped dot keeps
    // linearXapp from matching.
    EXPECT_EQ(Linear::urlPattern().pattern(),
        QStringLiteral("https://linear\\.app/[^/\\s]+/issue/([A-Za-z][A-Za-z0-9]{0,9}-[0-9]+)"));
}

}
