/*
 * Checks the state of CI runs, their summary and the JSON both are stored in. States are ordered
 * numbers, so the worse of two is their maximum, and the same numbers are written to JSON. A
 * CheckSummary holds an overall state beside its list of runs, and the tests keep the two apart on
 * purpose to show which one a method reads. Decoding either gives the whole summary or throws
 * DecodingError.
 */
#include "checks.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

CheckRun run(const QString &name, CheckState state)
{
    return CheckRun { name, state, std::nullopt };
}

// Code that takes the maximum of several states relies on this order; moving an enumerator would
// change both that result and the stored numbers.
TEST(CheckState, TheGreaterStateIsTheWorse)
{
    EXPECT_TRUE(CheckState::failure > CheckState::pending);
    EXPECT_TRUE(CheckState::pending > CheckState::success);
    EXPECT_TRUE(CheckState::success > CheckState::skipped);
    EXPECT_TRUE(CheckState::skipped > CheckState::none);
    EXPECT_EQ(std::max(CheckState::success, CheckState::skipped), CheckState::success);
    EXPECT_EQ(std::max(CheckState::pending, CheckState::failure), CheckState::failure);
}

// The raw numbers are none 0, skipped 1, success 2, pending 3 and failure 4. A number outside that
// range gives an empty optional instead of an enumerator without a name.
TEST(CheckState, IsMadeFromZeroToFourOnly)
{
    EXPECT_EQ(fromRawValue<CheckState>(qint64(0)), CheckState::none);
    EXPECT_EQ(fromRawValue<CheckState>(qint64(4)), CheckState::failure);
    EXPECT_EQ(fromRawValue<CheckState>(qint64(5)), std::nullopt);
    EXPECT_EQ(fromRawValue<CheckState>(qint64(-1)), std::nullopt);
}

TEST(CheckSummary, FailingAndPendingReadTheRunsOnly)
{
    // The overall state says success although two runs failed, so a method that looked at it would
    // give a wrong list. The failing runs keep their order: a, then c.
    const CheckSummary summary { CheckState::success,
        { run(u"a"_s, CheckState::failure), run(u"b"_s, CheckState::success), run(u"c"_s, CheckState::failure),
            run(u"d"_s, CheckState::pending) } };
    EXPECT_EQ(summary.failing(), (QList { run(u"a"_s, CheckState::failure), run(u"c"_s, CheckState::failure) }));
    EXPECT_EQ(summary.pendingCount(), 1);

    // The reverse case: the overall state is failure, yet without runs there is nothing to list or
    // count.
    const CheckSummary empty { CheckState::failure, {} };
    EXPECT_TRUE(empty.failing().isEmpty());
    EXPECT_EQ(empty.pendingCount(), 0);
}

// The id leaves the link out, so a run whose link changed is still the same run but no longer an
// equal value.
TEST(CheckRun, LinksMakeDifferentValuesOfTheSameIdentity)
{
    const CheckRun a { u"build"_s, CheckState::success, QUrl(u"https://ci.example/1"_s) };
    const CheckRun b { u"build"_s, CheckState::success, QUrl(u"https://ci.example/2"_s) };
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
}

TEST(CheckJson, ARunWithoutALinkLeavesTheKeyOut)
{
    const CheckRun bare = run(u"lint"_s, CheckState::pending);
    const QJsonObject json = bare.toJson();
    // Comparing the exact bytes works because QJsonObject keeps its keys sorted; the 3 is pending.
    EXPECT_EQ(JsonWriter::compact(json), QByteArray(R"({"name":"lint","state":3})"));
    EXPECT_EQ(CheckRun::fromJson(JsonReader(json)), bare);

    const CheckRun linked { u"ci"_s, CheckState::failure, QUrl(u"https://ci.example/run?id=1"_s) };
    EXPECT_EQ(CheckRun::fromJson(JsonReader(linked.toJson())), linked);
}

struct SummaryCase
{
    const char *json;
    // Empty when decoding must throw.
    std::optional<CheckSummary> decoded;
};

TEST(CheckJson, SummaryDecodingIsStrict)
{
    // A number is judged by its value, so 2.0 passes as 2 while 2.5 fails. A null url means no
    // link, but a null state is an error. Key names are matched with their case, and one bad run
    // fails the whole summary.
    const SummaryCase cases[] = {
        { R"({"state": 2, "runs": []})", CheckSummary { CheckState::success, {} } },
        { R"({"state": 2.0, "runs": [], "other": true})", CheckSummary { CheckState::success, {} } },
        { R"({"state": 4, "runs": [{"name": "a", "state": 4, "url": null}]})",
            CheckSummary { CheckState::failure, { run(u"a"_s, CheckState::failure) } } },
        { R"({"state": 7, "runs": []})", std::nullopt },
        { R"({"state": 2.5, "runs": []})", std::nullopt },
        { R"({"state": "2", "runs": []})", std::nullopt },
        { R"({"state": null, "runs": []})", std::nullopt },
        { R"({"state": 2})", std::nullopt },
        { R"({"State": 2, "runs": []})", std::nullopt },
        { R"({"state": 2, "runs": [{"name": "a", "state": 2, "url": "not a link"}]})", std::nullopt },
        { R"({"state": 2, "runs": [{"state": 2}]})", std::nullopt },
    };
    for (const SummaryCase &c : cases) {
        // Stays empty when decoding throws, which is what the failing rows expect. An exception of
        // another type is not caught here and fails the test.
        std::optional<CheckSummary> decoded;
        try {
            decoded = CheckSummary::fromJson(JsonReader::parseObject(c.json));
        } catch (const DecodingError &) {
        }
        EXPECT_EQ(decoded, c.decoded) << c.json;
    }
}

}
