/*
 * Checks the pull request model: values derived from its fields, the search, the links in its
 * body, and its JSON form. Tests start from a filled sample or a default object and change the
 * fields at issue. Encoding and decoding are checked as a pair, then decoding alone against
 * damaged input, where the error must name the key. The enumerations at the end supply the raw
 * texts this JSON uses, so their exact spelling is part of the format.
 */
#include "samples.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RepoCase
{
    const char16_t *repo;
    const char16_t *owner;
    const char16_t *name;
};

// Names the case in test output.
void PrintTo(const RepoCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.repo).toStdString();
}

class PullRequestRepoTest : public ::testing::TestWithParam<RepoCase>
{
};

TEST_P(PullRequestRepoTest, SplitsOwnerAndName)
{
    PullRequest pr;
    pr.repo = QString::fromUtf16(GetParam().repo);
    EXPECT_EQ(pr.owner(), QString::fromUtf16(GetParam().owner));
    EXPECT_EQ(pr.name(), QString::fromUtf16(GetParam().name));
    EXPECT_EQ(pr.shortRepo(), pr.name());
}

// Empty pieces between slashes are skipped; the owner is the first piece left and the name the
// last. So "a/b/c" gives "a" and "c", a lone "octo" is both, and "///" leaves two empty texts.
INSTANTIATE_TEST_SUITE_P(Cases, PullRequestRepoTest,
    ::testing::Values(RepoCase { u"octo/widgets", u"octo", u"widgets" }, RepoCase { u"octo", u"octo", u"octo" },
        RepoCase { u"", u"", u"" }, RepoCase { u"/octo//widgets/", u"octo", u"widgets" },
        RepoCase { u"a/b/c", u"a", u"c" }, RepoCase { u"///", u"", u"" }));

// The two fields can disagree, for instance while one is still unknown, so either one reporting a
// conflict is enough. An unstable merge state is not a conflict.
TEST(PullRequest, HasConflictsWhenEitherFieldSaysSo)
{
    const struct
    {
        Mergeable mergeable;
        MergeState mergeState;
        bool conflicts;
    } cases[] = { { Mergeable::unknown, MergeState::dirty, true }, { Mergeable::conflicting, MergeState::clean, true },
        { Mergeable::mergeable, MergeState::unstable, false }, { Mergeable::unknown, MergeState::unknown, false } };
    for (const auto &c : cases) {
        PullRequest pr;
        pr.mergeable = c.mergeable;
        pr.mergeState = c.mergeState;
        EXPECT_EQ(pr.hasConflicts(), c.conflicts)
            << rawValue(c.mergeable).toStdString() << " " << rawValue(c.mergeState).toStdString();
    }
}

struct MatchCase
{
    const char16_t *query;
    qint64 number;
    bool matches;
};

// Names the case in test output.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.query).toStdString() << " #" << c.number;
}

class PullRequestMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

// The query is split at white space, and each piece must be found, though the pieces may come from
// different fields and in a different order. The title, head branch, labels, number and the extra
// texts passed in are searched. The repository, author and body are filled here with words that
// must not match.
TEST_P(PullRequestMatchTest, FindsEveryPieceSomewhere)
{
    PullRequest pr = Samples::pullRequest();
    pr.number = GetParam().number;
    pr.title = QStringLiteral("Fix the Login form");
    pr.headRef = QStringLiteral("feature/café-menu");
    pr.labels = { QStringLiteral("Größe"), QStringLiteral("ui") };
    pr.repo = QStringLiteral("octo/widgets");
    pr.author = QStringLiteral("octocat");
    pr.body = QStringLiteral("hidden words");
    // Text from outside the pull request, which is searched like its own fields.
    const QStringList extra { QStringLiteral("ENG-42 Linear title") };
    EXPECT_EQ(pr.matches(QString::fromUtf16(GetParam().query), extra), GetParam().matches);
}

// A hash looks for numbers that start with the digits: "#1" finds 1, 15 and 150 but not 21, and a
// bare "#" finds 7 as well. Case and accents are ignored, so "cafe" finds "café-menu" and "GROßE"
// finds "Größe". An em space and a no-break space separate pieces like a plain space. In "eng-42
// form" the first piece comes from the extra text and the second from the title.
INSTANTIATE_TEST_SUITE_P(Cases, PullRequestMatchTest,
    ::testing::Values(MatchCase { u"", 7, true }, MatchCase { u"   \t\n", 7, true }, MatchCase { u"#", 7, true },
        MatchCase { u"#1", 1, true }, MatchCase { u"#1", 15, true }, MatchCase { u"#1", 150, true },
        MatchCase { u"#1", 21, false }, MatchCase { u"FIX login", 7, true }, MatchCase { u"login FIX", 7, true },
        MatchCase { u"fix octo", 7, false }, MatchCase { u"hidden", 7, false }, MatchCase { u"cafe", 7, true },
        MatchCase { u"CAFÉ", 7, true }, MatchCase { u"größe", 7, true }, MatchCase { u"GROßE", 7, true },
        MatchCase { u"eng-42 form", 7, true }, MatchCase { u"fix\u2003form\u00a0menu", 7, true },
        MatchCase { u"fix\u2028nothing", 7, false }, MatchCase { u"UI", 7, true }));

TEST(PullRequest, AmpThreadURLIsTheFirstThreadLinkOfTheBody)
{
    PullRequest pr;
    // An empty body gives an empty optional.
    EXPECT_FALSE(pr.ampThreadURL());
    pr.body = QStringLiteral("See https://ampcode.com/threads/T-11111111-2222-3333-4444-555555555555 and "
                             "https://ampcode.com/threads/T-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.");
    EXPECT_EQ(
        pr.ampThreadURL(), QUrl(QStringLiteral("https://ampcode.com/threads/T-11111111-2222-3333-4444-555555555555")));
}

TEST(PullRequestJson, RoundTripsEveryField)
{
    // Going through the compact bytes, not just the object, also covers the writing and parsing of
    // the text itself.
    const PullRequest pr = Samples::pullRequest();
    EXPECT_EQ(PullRequest::fromJson(JsonReader::parseObject(JsonWriter::compact(pr.toJson()))), pr);

    PullRequest bare;
    // Decoding refuses a url that is not an absolute link, so the otherwise default object needs
    // one before it can make the round trip.
    bare.url = QUrl(QStringLiteral("https://github.com/o/r/pull/1"));
    EXPECT_EQ(PullRequest::fromJson(JsonReader::parseObject(JsonWriter::compact(bare.toJson()))), bare);
}

TEST(PullRequestJson, WritesTheFieldNamesAndLeavesAnAbsentDefaultMethodOut)
{
    PullRequest pr = Samples::pullRequest();
    pr.reviewDecision = ReviewDecision::none;
    pr.defaultMergeMethod.reset();
    const QJsonObject json = pr.toJson();
    // QJsonObject returns its keys sorted, so the list does not depend on the order of writing. A
    // renamed key would make data stored earlier unreadable.
    EXPECT_EQ(json.keys(),
        (QStringList { u"additions"_s, u"author"_s, u"baseRef"_s, u"body"_s, u"changedFiles"_s, u"checks"_s,
            u"deletions"_s, u"headRef"_s, u"headSha"_s, u"id"_s, u"isDraft"_s, u"labels"_s, u"latestReviews"_s,
            u"mergeMethods"_s, u"mergeState"_s, u"mergeable"_s, u"number"_s, u"repo"_s, u"requestedReviewers"_s,
            u"reviewDecision"_s, u"title"_s, u"updatedAt"_s, u"url"_s }));
    // No decision is an empty text under its key and not a missing key, unlike the default merge
    // method.
    EXPECT_EQ(json.value(u"reviewDecision"), QJsonValue(QStringLiteral("")));
    EXPECT_EQ(json.value(u"mergeState"), QJsonValue(QStringLiteral("HAS_HOOKS")));
    // The date is written as a plain number of seconds, not as a formatted text.
    EXPECT_EQ(json.value(u"updatedAt").toDouble(), pr.updatedAt.secondsSinceReferenceDate);
    // The methods are written as raw texts in the order of the list.
    EXPECT_EQ(QJsonDocument(json.value(u"mergeMethods").toArray()).toJson(QJsonDocument::Compact),
        QByteArray(R"(["SQUASH","REBASE"])"));
    EXPECT_EQ(PullRequest::fromJson(JsonReader(json)).reviewDecision, ReviewDecision::none);
}

struct DecodeCase
{
    const char *name;
    // The key to change, and also the text that the error must contain when decoding fails.
    const char16_t *key;
    QJsonValue value; // undefined: the key is removed
    bool decodes;
};

// Names the case in test output.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PullRequestDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

// Takes a sample that decodes, damages one key and expects either success or an error that names
// this key. Since the rest stays valid, a failure can be traced to that key.
TEST_P(PullRequestDecodeTest, IsStrict)
{
    QJsonObject json = Samples::pullRequest().toJson();
    const QString key = QString::fromUtf16(GetParam().key);
    if (GetParam().value.isUndefined())
        json.remove(key);
    else
        json.insert(key, GetParam().value);
    if (GetParam().decodes) {
        EXPECT_NO_THROW(PullRequest::fromJson(JsonReader(json)));
    } else {
        try {
            PullRequest::fromJson(JsonReader(json));
            // Reached when the damaged object was accepted. FAIL records the failure and returns
            // from the test, so the handler below does not swallow it.
            FAIL() << "decoded";
        } catch (const DecodingError &error) {
            // For a fault deeper down, such as a review without a state, the outer key is still
            // part of the reported path.
            EXPECT_TRUE(error.description().contains(key)) << error.description().toStdString();
        }
    }
}

// Absent and null mean the same for the optional default method, but a null title is an error.
// Enumeration texts must match exactly: neither "clean" nor a leading space passes. Values are not
// converted between types, so "1" is no number and 1 is no boolean, and a fraction is refused
// where a whole number is expected, whereas the Linear priority is cut to one.
INSTANTIATE_TEST_SUITE_P(Cases, PullRequestDecodeTest,
    ::testing::Values(DecodeCase { "NoDefaultMethod", u"defaultMergeMethod", QJsonValue(QJsonValue::Undefined), true },
        DecodeCase { "NullDefaultMethod", u"defaultMergeMethod", QJsonValue(QJsonValue::Null), true },
        DecodeCase { "UnknownDefaultMethod", u"defaultMergeMethod", QJsonValue(QStringLiteral("Squash")), false },
        DecodeCase { "ExtraKey", u"somethingElse", QJsonValue(1), true },
        DecodeCase { "NoLabels", u"labels", QJsonValue(QJsonValue::Undefined), false },
        DecodeCase { "NullTitle", u"title", QJsonValue(QJsonValue::Null), false },
        DecodeCase { "LowerCaseMergeState", u"mergeState", QJsonValue(QStringLiteral("clean")), false },
        DecodeCase { "PaddedMergeable", u"mergeable", QJsonValue(QStringLiteral(" MERGEABLE")), false },
        DecodeCase { "NumberAsText", u"number", QJsonValue(QStringLiteral("1")), false },
        DecodeCase { "FractionalNumber", u"additions", QJsonValue(1.5), false },
        DecodeCase { "DraftAsNumber", u"isDraft", QJsonValue(1), false },
        DecodeCase { "DateAsText", u"updatedAt", QJsonValue(QStringLiteral("2024-01-01T00:00:00Z")), false },
        DecodeCase { "RelativeLink", u"url", QJsonValue(QStringLiteral("pull/1")), false },
        DecodeCase { "ReviewerNotText", u"requestedReviewers", QJsonArray { QStringLiteral("a"), 2 }, false },
        DecodeCase {
            "ReviewWithoutState", u"latestReviews", QJsonArray { QJsonObject { { u"author"_s, u"a"_s } } }, false },
        DecodeCase { "UnknownMergeMethod", u"mergeMethods",
            QJsonArray { QStringLiteral("MERGE"), QStringLiteral("FF") }, false },
        DecodeCase {
            "ChecksStateSeven", u"checks", QJsonObject { { u"state"_s, 7 }, { u"runs"_s, QJsonArray() } }, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PullRequestJson, TheDecodingErrorNamesTheKeyPath)
{
    QJsonObject json = Samples::pullRequest().toJson();
    // The first review is valid, so the index in the message must be 1, counted from 0. The second
    // has a number as its author and no state at all; the expected message shows that the author
    // is read first.
    json.insert(u"latestReviews",
        QJsonArray {
            QJsonObject { { u"author"_s, u"a"_s }, { u"state"_s, u"x"_s } }, QJsonObject { { u"author"_s, 1 } } });
    try {
        PullRequest::fromJson(JsonReader(json));
        FAIL() << "decoded";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Key \"latestReviews[1].author\": expected a string."));
    }
}

// An unknown text gives an empty optional, and neither case nor a trailing space is forgiven. The
// empty text depends on the enumeration: it is the raw text of ReviewDecision::none, but no
// MergeMethod has it.
TEST(ReviewEnumerations, MakeCasesFromExactRawTextsOnly)
{
    EXPECT_EQ(fromRawValue<ReviewEvent>(QStringLiteral("REQUEST_CHANGES")), ReviewEvent::requestChanges);
    EXPECT_EQ(fromRawValue<DiffSide>(QStringLiteral("left")), std::nullopt);
    EXPECT_EQ(fromRawValue<MergeMethod>(QStringLiteral("SQUASH")), MergeMethod::squash);
    EXPECT_EQ(fromRawValue<MergeMethod>(QStringLiteral("Squash")), std::nullopt);
    EXPECT_EQ(fromRawValue<MergeMethod>(QString()), std::nullopt);
    EXPECT_EQ(fromRawValue<ReviewDecision>(QString()), ReviewDecision::none);
    EXPECT_EQ(fromRawValue<MergeState>(QStringLiteral("HAS_HOOKS")), MergeState::hasHooks);
    EXPECT_EQ(fromRawValue<Mergeable>(QStringLiteral("UNKNOWN ")), std::nullopt);
}

TEST(ReviewEnumerations, EveryCaseRoundTripsItsRawText)
{
    // Being generic, the lambda serves the case lists of different enumerations. Each value is
    // taken by copy, so decltype(value) is the plain enumeration that fromRawValue expects; with a
    // reference it would be a reference type.
    const auto roundTrips = [](auto cases) {
        for (auto value : cases)
            EXPECT_EQ(fromRawValue<decltype(value)>(rawValue(value)), value) << rawValue(value).toStdString();
    };
    roundTrips(EnumCases<Mergeable>::all);
    roundTrips(EnumCases<MergeState>::all);
    roundTrips(EnumCases<ReviewDecision>::all);
    roundTrips(EnumCases<ReviewEvent>::all);
    roundTrips(EnumCases<DiffSide>::all);
    roundTrips(EnumCases<MergeMethod>::all);
}

// Collecting both lists in a loop over the cases pins their order as well: merge, squash, rebase.
// The ids are the same texts that the JSON uses for the methods.
TEST(ReviewEnumerations, MergeMethodsHaveTheirTitlesAndIds)
{
    QStringList titles;
    QStringList ids;
    for (MergeMethod method : EnumCases<MergeMethod>::all) {
        titles.append(MergeMethods::title(method));
        ids.append(MergeMethods::id(method));
    }
    EXPECT_EQ(titles, (QStringList { u"Create a merge commit"_s, u"Squash and merge"_s, u"Rebase and merge"_s }));
    EXPECT_EQ(ids, (QStringList { u"MERGE"_s, u"SQUASH"_s, u"REBASE"_s }));
}

}
