/*
 * Exercises the Linear issue lookup over HTTP against a fake server. The fixture points
 * NIMBREL_LINEAR_API_URL at that server; a test then sets the reply, runs the lookup to its end,
 * and inspects the issues, the caught error or the recorded requests. The reply has to be set
 * before the lookup starts. Small builders make the JSON for replies and for expected filters, and
 * two tables drive the failure and filter tests. The environment variable belongs to the whole
 * process, so these tests cannot run side by side in one process.
 */
#include "fakehttpserver.h"
#include "linearclient.h"
#include "linearerror.h"
#include "networkerror.h"
#include "nimbrelversion.h"
#include "taskrunner.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using TestSupport::FakeHttpServer;
using TestSupport::FakeReply;
using TestSupport::RecordedRequest;
using Issues = QHash<QString, LinearIssue>;

namespace {

const QString key = QStringLiteral("lin_api_Secret123");

// Builds a complete, valid issue node. The priority is a QJsonValue so that tests can also send
// 2.7, 1e19 or the string "2", and the link is derived from the identifier, which the test that
// reads issues back relies on.
QJsonObject node(
    const QString &identifier, const QJsonValue &priority = 2, const QString &title = QStringLiteral("Title"))
{
    return QJsonObject {
        { QStringLiteral("identifier"), identifier },
        { QStringLiteral("title"), title },
        { QStringLiteral("url"), QString(u"https://linear.app/acme/issue/" + identifier) },
        { QStringLiteral("priority"), priority },
        { QStringLiteral("priorityLabel"), QStringLiteral("High") },
        { QStringLiteral("state"),
            QJsonObject { { QStringLiteral("name"), QStringLiteral("Todo") },
                { QStringLiteral("type"), QStringLiteral("unstarted") } } },
    };
}

// Overwrites the link that node() set and leaves the rest valid, so only the link can make the
// reply fail.
QJsonObject nodeWithUrl(const QString &url)
{
    QJsonObject json = node(QStringLiteral("ENG-1"));
    json.insert(u"url", url);
    return json;
}

// Builds the value of the "data" member, not the whole reply, so that a test can place "errors"
// next to it.
QJsonObject data(const QJsonArray &nodes)
{
    return QJsonObject { { QStringLiteral("issues"), QJsonObject { { QStringLiteral("nodes"), nodes } } } };
}

QJsonArray errors(const QStringList &messages)
{
    QJsonArray out;
    for (const QString &message : messages)
        out.append(QJsonObject { { QStringLiteral("message"), message } });
    return out;
}

// The number is a qint64 so that 9223372036854775807 stays exact; a double would round it.
QJsonObject filterObject(const QString &team, qint64 number)
{
    return QJsonObject {
        { QStringLiteral("team"),
            QJsonObject { { QStringLiteral("key"), QJsonObject { { QStringLiteral("eq"), team } } } } },
        { QStringLiteral("number"), QJsonObject { { QStringLiteral("eq"), number } } },
    };
}

// Counts from 1, so the key at index 3 is ENG-4 and the hundredth is ENG-100, which makes a
// cut-off easy to recognize.
QStringList wellFormedKeys(int count)
{
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys.append(u"ENG-" + QString::number(i));
    return keys;
}

// A client whose lookups go to the fake server, named by NIMBREL_LINEAR_API_URL.
class LinearClientTest : public ::testing::Test
{
protected:
    // Runs after the server member is constructed and before the test body, so clients made in a
    // test find the variable set.
    void SetUp() override { qputenv("NIMBREL_LINEAR_API_URL", server.url().toString().toUtf8()); }
    // Removes the variable without restoring an earlier value, so later tests in the process start
    // without it.
    void TearDown() override { qunsetenv("NIMBREL_LINEAR_API_URL"); }

    Issues lookUp(const QStringList &keys, const QString &withKey = key)
    {
        // The temporary client lives until the end of this full expression, so here it outlasts
        // the lookup.
        return TestSupport::runTask(LinearClient(withKey).issues(keys));
    }

    // Returns a copy of the LinearError for the caller to inspect. An exception of another type
    // passes through and fails the test.
    LinearError lookUpFailure(const QStringList &keys)
    {
        try {
            lookUp(keys);
        } catch (const LinearError &error) {
            return error;
        }
        // ADD_FAILURE records the failure but does not stop the test, so a placeholder error is
        // returned to let the caller go on.
        ADD_FAILURE() << "the lookup did not fail with a LinearError";
        return LinearError::graphQL({});
    }

    // The route is matched by the operation name, which has to be the one in the first line of
    // LinearClient::query.
    void reply(FakeReply answer) { server.routeGraphQL(QStringLiteral("Issues"), std::move(answer)); }

    // GoogleTest builds a new fixture for each test, so the request count starts at zero every
    // time.
    FakeHttpServer server;
};

TEST_F(LinearClientTest, SendsOneRequestOfTheExactShape)
{
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({ node(QStringLiteral("ENG-42")) }) } }));
    // The client may go away while its lookup runs.
    auto lookup = [] {
        return LinearClient(key).issues(
            { QStringLiteral("ENG-42"), QStringLiteral("ops-7"), QStringLiteral("ENG-42") });
    }();
    // The temporary client was destroyed when the lambda returned, so the rest of the lookup can
    // use only what the task itself keeps.
    const Issues issues = TestSupport::runTask(std::move(lookup));

    // Has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), QStringLiteral("/graphql"));
    // The key is sent as it is, without a scheme such as "Bearer" before it.
    EXPECT_EQ(request.header("Authorization"), key.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), QByteArray("Nimbrel/").append(Nimbrel::version));
    // Parsing and writing the body again must give the same bytes, which proves that it was sent
    // as compact JSON.
    EXPECT_EQ(request.body, QJsonDocument(request.json()).toJson(QJsonDocument::Compact));

    const QJsonObject body = request.json();
    // QJsonObject returns its keys sorted, so this checks which members exist and not the order
    // they were sent in.
    EXPECT_EQ(body.keys(), (QStringList { QStringLiteral("query"), QStringLiteral("variables") }));
    EXPECT_EQ(body.value(u"query").toString(), LinearClient::query);
    // The filter keeps order, letter case and repeats: "ops" is not put in capitals and ENG-42
    // appears twice. "first" counts these entries, so it is 3 and not 2.
    const QJsonArray expectedFilter = { filterObject(QStringLiteral("ENG"), 42), filterObject(QStringLiteral("ops"), 7),
        filterObject(QStringLiteral("ENG"), 42) };
    const QJsonObject expectedVariables {
        { QStringLiteral("filter"), QJsonObject { { QStringLiteral("or"), expectedFilter } } },
        { QStringLiteral("first"), 3 },
    };
    EXPECT_EQ(body.value(u"variables").toObject(), expectedVariables);

    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues.value(QStringLiteral("ENG-42")).title, QStringLiteral("Title"));
}

TEST(LinearClient, TheQueryIsThreeLinesOf172Characters)
{
    // The middle line is compared only by its start below, so the total length is what notices a
    // field added to or dropped from its end.
    EXPECT_EQ(LinearClient::query.size(), 172);
    const QStringList lines = LinearClient::query.split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("query Issues($filter: IssueFilter!, $first: Int!) {"));
    EXPECT_TRUE(lines[1].startsWith(u"  issues(filter: $filter, first: $first) { nodes { identifier title url"));
    EXPECT_EQ(lines[2], QStringLiteral("}"));
}

TEST_F(LinearClientTest, ReadsIssuesAndTruncatesThePriority)
{
    // A fractional priority is cut towards zero, not rounded: 2.7 has to become 2.
    reply(FakeReply::json(QJsonObject {
        { QStringLiteral("data"), data({ node(QStringLiteral("ENG-1"), 2.7), node(QStringLiteral("ENG-2"), 0) }) } }));
    const Issues issues = lookUp({ QStringLiteral("ENG-1"), QStringLiteral("ENG-2") });
    ASSERT_EQ(issues.size(), 2);
    const LinearIssue first = issues.value(QStringLiteral("ENG-1"));
    EXPECT_EQ(first,
        (LinearIssue { QStringLiteral("ENG-1"), QStringLiteral("Title"),
            QUrl(QStringLiteral("https://linear.app/acme/issue/ENG-1")), 2, QStringLiteral("High"),
            { QStringLiteral("Todo"), QStringLiteral("unstarted") } }));
    EXPECT_TRUE(first.isHighPriority());
    // Priority 0 is not high, although it is a smaller number than 2.
    EXPECT_FALSE(issues.value(QStringLiteral("ENG-2")).isHighPriority());
}

TEST_F(LinearClientTest, TheFirstOfEqualIdentifiersWins)
{
    // QHash::insert replaces an existing value, so keeping the first node takes a deliberate check
    // in the reader.
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"),
        data({ node(QStringLiteral("ENG-1"), 1, QStringLiteral("first")),
            node(QStringLiteral("ENG-1"), 1, QStringLiteral("second")) }) } }));
    const Issues issues = lookUp({ QStringLiteral("ENG-1") });
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues.value(QStringLiteral("ENG-1")).title, QStringLiteral("first"));
}

TEST_F(LinearClientTest, DataWinsOverErrors)
{
    // Errors next to usable data do not fail the lookup. With "data" null they do, as the
    // ErrorsWithoutData row shows.
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({ node(QStringLiteral("ENG-1")) }) },
        { QStringLiteral("errors"), errors({ QStringLiteral("partly failed") }) } }));
    EXPECT_EQ(lookUp({ QStringLiteral("ENG-1") }).keys(), QStringList { QStringLiteral("ENG-1") });
}

TEST_F(LinearClientTest, AnEmptyListOfNodesIsAnEmptyMap)
{
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({}) } }));
    EXPECT_TRUE(lookUp({ QStringLiteral("ENG-1") }).isEmpty());
    // The one request shows that the empty map came from the reply and not from a lookup that was
    // skipped.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(LinearClientTest, SendsNothingWithoutAWellFormedKey)
{
    // A valid reply is set although none should be needed, so a request sent by mistake shows up
    // in the count below.
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({}) } }));
    EXPECT_TRUE(lookUp({}).isEmpty());
    EXPECT_TRUE(lookUp({ QStringLiteral("ENG42"), QStringLiteral("ENG-4x2"), QStringLiteral("A-B-1") }).isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(LinearClientTest, AsksForAtMostAHundredKeys)
{
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({}) } }));
    lookUp(wellFormedKeys(101));
    // Three of the first hundred keys are made malformed, and five good ones are appended after
    // them when the lookup runs.
    QStringList withMalformed = wellFormedKeys(100);
    withMalformed[3] = QStringLiteral("ENG");
    withMalformed[50] = QStringLiteral("ENG-x");
    withMalformed[99] = QStringLiteral("A-B-1");
    lookUp(withMalformed + wellFormedKeys(5));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject all = requests[0].variables();
    EXPECT_EQ(all.value(u"first").toInteger(), 100);
    EXPECT_EQ(all.value(u"filter").toObject().value(u"or").toArray().size(), 100);
    // The last entry is ENG-100, so it is the tail, ENG-101, that was dropped.
    EXPECT_EQ(all.value(u"filter").toObject().value(u"or").toArray().last().toObject(),
        filterObject(QStringLiteral("ENG"), 100));
    // The limit applies before malformed keys are removed: of 105 keys the first 100 are taken, 3
    // of them are dropped and 97 remain. The five appended keys do not fill the gaps.
    const QJsonObject some = requests[1].variables();
    EXPECT_EQ(some.value(u"first").toInteger(), 97);
    EXPECT_EQ(some.value(u"filter").toObject().value(u"or").toArray().size(), 97);
}

struct FailureCase
{
    const char *name;
    FakeReply reply;
    LinearError::Kind kind;
    // Compared only when the kind is http; the other rows hold 0.
    int status;
    QString description;
};

// Names the case in test output.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// The closing tags take 14 bytes, so the filler stops at size - 14 and the result has exactly the
// requested size: 986 + 14 for 1000. The tags alone take 26 bytes, which is the smallest result.
QByteArray htmlBody(qsizetype size)
{
    QByteArray body = "<html><body>";
    while (body.size() < size - 14)
        body.append('x');
    return body + "</body></html>";
}

// Byte 300 is the first half of a two-byte character, so a cut after 300 bytes leaves it
// incomplete and it decodes to a replacement character. The space after \xa9 also ends that
// escape, which would otherwise take in further hex digits.
const QByteArray cutInCharacter = QByteArray(299, 'a') + "\xc3\xa9 and more";

// An error status is reported with the first error message if the body has one, and otherwise with
// the first 300 bytes of the body. With a success status, errors without data are joined by "; ",
// and whatever cannot be read becomes "empty response". One bad node fails the whole reply: the
// string "2" as the priority of ENG-2 also loses the valid ENG-1. 1e19 fails because a signed
// 64-bit integer ends near 9.22e18.
const QList<FailureCase> failureCases = {
    { "StatusWithErrorMessage",
        FakeReply::json(QJsonObject { { QStringLiteral("errors"),
                            errors({ QStringLiteral("Authentication required"), QStringLiteral("other") }) } },
            401),
        LinearError::Kind::http, 401, QStringLiteral("Linear returned 401: Authentication required") },
    { "StatusWithHtmlBody", FakeReply::text(htmlBody(1000), 500, "text/html"), LinearError::Kind::http, 500,
        u"Linear returned 500: " + QString::fromLatin1(htmlBody(1000).left(300)) },
    { "StatusWithEmptyBody", FakeReply::text({}, 503), LinearError::Kind::http, 503,
        QStringLiteral("Linear returned 503: ") },
    { "StatusWithEmptyErrorList", FakeReply::json(QByteArray(R"({"errors":[]})"), 400), LinearError::Kind::http, 400,
        QStringLiteral(R"(Linear returned 400: {"errors":[]})") },
    { "StatusCutInsideACharacter", FakeReply::text(cutInCharacter, 502), LinearError::Kind::http, 502,
        u"Linear returned 502: " + QString(299, u'a') + QChar::ReplacementCharacter },
    { "ErrorsWithoutData",
        FakeReply::json(QJsonObject { { QStringLiteral("data"), QJsonValue::Null },
            { QStringLiteral("errors"), errors({ QStringLiteral("first"), QStringLiteral("second") }) } }),
        LinearError::Kind::graphQL, 0, QStringLiteral("Linear: first; second") },
    { "EmptyErrorList", FakeReply::json(QByteArray(R"({"errors":[]})")), LinearError::Kind::graphQL, 0,
        QStringLiteral("Linear: ") },
    { "NotJson", FakeReply::text("<html>oops</html>"), LinearError::Kind::graphQL, 0,
        QStringLiteral("Linear: empty response") },
    { "NeitherMember", FakeReply::json(QByteArray("{}")), LinearError::Kind::graphQL, 0,
        QStringLiteral("Linear: empty response") },
    { "JsonArray", FakeReply::json(QByteArray("[]")), LinearError::Kind::graphQL, 0,
        QStringLiteral("Linear: empty response") },
    { "BadNode",
        FakeReply::json(QJsonObject { { QStringLiteral("data"),
            data({ node(QStringLiteral("ENG-1")), node(QStringLiteral("ENG-2"), QStringLiteral("2")) }) } }),
        LinearError::Kind::graphQL, 0, QStringLiteral("Linear: empty response") },
    { "PriorityBeyond64Bits",
        FakeReply::json(QJsonObject { { QStringLiteral("data"), data({ node(QStringLiteral("ENG-1"), 1e19) }) } }),
        LinearError::Kind::graphQL, 0, QStringLiteral("Linear: empty response") },
    { "LinkThatIsNotWeb",
        FakeReply::json(
            QJsonObject { { QStringLiteral("data"), data({ nodeWithUrl(QStringLiteral("javascript:alert(1)")) }) } }),
        LinearError::Kind::graphQL, 0, QStringLiteral("Linear: empty response") },
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in a second Test base.
class LinearClientFailure : public LinearClientTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(LinearClientFailure, FailsWithLinearError)
{
    const FailureCase &c = GetParam();
    reply(c.reply);
    const LinearError error = lookUpFailure({ QStringLiteral("ENG-1") });
    EXPECT_EQ(error.kind(), c.kind);
    // The status is read only for HTTP failures, the one kind for which the rows give a real
    // value.
    if (c.kind == LinearError::Kind::http) {
        EXPECT_EQ(error.status(), c.status);
    }
    EXPECT_EQ(error.description(), c.description);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearClientFailure, ::testing::ValuesIn(failureCases),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(LinearClientTest, ABrokenTransferFailsWithItsOwnError)
{
    reply(FakeReply::disconnect());
    // Handlers are tried in order, so the one for LinearError stands before the general one for
    // Error, which would also catch types derived from it.
    try {
        lookUp({ QStringLiteral("ENG-1") });
        ADD_FAILURE() << "the lookup did not fail";
    } catch (const LinearError &) {
        ADD_FAILURE() << "a transfer failure became a LinearError";
    } catch (const Error &error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
}

// A lookup Linear accepts and never answers fails once its time-out has passed, named as such.
TEST_F(LinearClientTest, ALookupLinearNeverAnswersFailsAsATimeOut)
{
    // Checks the wording for whole seconds without waiting a minute; the lookup below covers a
    // fraction of a second.
    EXPECT_EQ(NetworkError::timedOut(u"Linear", std::chrono::seconds(60)).description().toStdString(),
        "Linear did not answer within 60 seconds");
    // The held reply would be a valid one, so only the time-out can make this lookup fail.
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({ node(QStringLiteral("ENG-1")) }) } }).hold());
    try {
        // 250 milliseconds keeps the test short and has to appear as 0.25 seconds, not rounded to
        // 0.
        TestSupport::runTask(LinearClient(key, std::chrono::milliseconds(250)).issues({ QStringLiteral("ENG-1") }));
        ADD_FAILURE() << "the lookup did not fail";
    } catch (const NetworkError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::TimeoutError);
        EXPECT_EQ(error.description().toStdString(), "Linear did not answer within 0.25 seconds");
    }
}

TEST_F(LinearClientTest, DoesNotCarryTheKeyToAnotherOrigin)
{
    FakeHttpServer elsewhere;
    // The second server would answer correctly, so a redirect that was followed would succeed and
    // the expected exception would be missing.
    elsewhere.routeGraphQL(
        QStringLiteral("Issues"), FakeReply::json(QJsonObject { { QStringLiteral("data"), data({}) } }));
    // Status 307 keeps the method and body, so a followed redirect would arrive as the same
    // GraphQL POST.
    reply(FakeReply::redirect(elsewhere.url().toString().toUtf8() + "/graphql", 307));
    EXPECT_THROW(lookUp({ QStringLiteral("ENG-1") }), Error);
    // No request at all may arrive there, not even one without the key.
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(LinearClientTest, RefusesAKeyWithAControlCharacter)
{
    reply(FakeReply::json(QJsonObject { { QStringLiteral("data"), data({}) } }));
    // The samples cover a line break, which would start a new header line, a null character, and
    // U+009B, a control character beyond ASCII. QStringLiteral takes its length from the literal,
    // so the embedded null stays part of the key.
    for (const QString &bad :
        { QStringLiteral("lin\r\nX-Injected: 1"), QStringLiteral("lin\u0000"), QStringLiteral("lin\u009b") }) {
        try {
            lookUp({ QStringLiteral("ENG-1") }, bad);
            ADD_FAILURE() << "a key with a control character was sent";
        } catch (const LinearError &error) {
            EXPECT_EQ(error.kind(), LinearError::Kind::invalidKey);
            // The message must not repeat the key. The comparison is case-sensitive, so the word
            // "Linear" in the message does not count as a match for "lin".
            EXPECT_FALSE(error.description().contains(u"lin"));
        }
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(LinearClientOrigin, IsThePublicApiUnlessTheVariableNamesAWebOrigin)
{
    // An empty value, another scheme or text that is no link falls back to the public API.
    // Surrounding white space is trimmed, and a path after the host is kept.
    const QList<std::pair<QByteArray, QString>> cases = {
        { {}, QStringLiteral("https://api.linear.app") },
        { "http://127.0.0.1:8080", QStringLiteral("http://127.0.0.1:8080") },
        { " https://linear.example/api \n", QStringLiteral("https://linear.example/api") },
        { "ftp://linear.example", QStringLiteral("https://api.linear.app") },
        { "not a link", QStringLiteral("https://api.linear.app") },
    };
    for (const auto &[variable, expected] : cases) {
        qputenv("NIMBREL_LINEAR_API_URL", variable);
        // Prints the raw variable on failure, since all rows share one test.
        EXPECT_EQ(LinearClient::origin(), QUrl(expected)) << variable.constData();
    }
    // This test has no fixture to clean up after it, so it removes the variable itself.
    qunsetenv("NIMBREL_LINEAR_API_URL");
}

TEST_F(LinearClientTest, KeepsAPathOfTheOrigin)
{
    // Routed by method and path, because the path is what this test is about.
    server.route("POST", QStringLiteral("/linear/graphql"),
        FakeReply::json(QJsonObject { { QStringLiteral("data"), data({}) } }));
    // Replaces the value from SetUp. The trailing slash must not be doubled when "graphql" is
    // appended.
    qputenv("NIMBREL_LINEAR_API_URL", server.url().toString().toUtf8() + "/linear/");
    lookUp({ QStringLiteral("ENG-1") });
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().path(), QStringLiteral("/linear/graphql"));
}

struct FilterCase
{
    const char *name;
    QStringList keys;
    // Compared in order, with one object for each key that is kept.
    QJsonArray expected;
};

// Names the case in test output.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

// A key is read as if split at hyphens with empty pieces dropped, and exactly two pieces must
// remain: "-ENG-42-" passes, "A-B-1" does not. The number may have one plus sign and leading
// zeros, so "+12" is 12 and "007" is 7, but spaces, a second sign and non-ASCII digits are
// refused. 9223372036854775807 still fits, and one more drops the key. Bad keys are skipped
// without affecting their neighbours.
const QList<FilterCase> filterCases = {
    { "Empty", {}, {} },
    { "Plain", { QStringLiteral("ENG-42") }, { filterObject(QStringLiteral("ENG"), 42) } },
    { "LowerCaseKept", { QStringLiteral("eng-7") }, { filterObject(QStringLiteral("eng"), 7) } },
    { "DoubledHyphen", { QStringLiteral("ENG--42") }, { filterObject(QStringLiteral("ENG"), 42) } },
    { "OuterHyphens", { QStringLiteral("-ENG-42-") }, { filterObject(QStringLiteral("ENG"), 42) } },
    { "PlusSign", { QStringLiteral("ENG-+12") }, { filterObject(QStringLiteral("ENG"), 12) } },
    { "LeadingZeros", { QStringLiteral("ENG-007") }, { filterObject(QStringLiteral("ENG"), 7) } },
    { "Largest", { QStringLiteral("ENG-9223372036854775807") },
        { filterObject(QStringLiteral("ENG"), std::numeric_limits<qint64>::max()) } },
    { "ThreePieces", { QStringLiteral("A-B-1") }, {} },
    { "NoHyphen", { QStringLiteral("ENG42") }, {} },
    { "LettersInNumber", { QStringLiteral("ENG-4x2"), QStringLiteral("ENG-x") }, {} },
    { "SignsAndSpaces",
        { QStringLiteral("ENG-++1"), QStringLiteral("ENG-+"), QStringLiteral("ENG- 1"), QStringLiteral("ENG-1 ") },
        {} },
    { "NonAsciiDigits", { QString::fromUtf8("ENG-١٢") }, {} },
    { "BeyondInteger", { QStringLiteral("ENG-9223372036854775808") }, {} },
    { "OrderAndRepeats", { QStringLiteral("B-2"), QStringLiteral("bad"), QStringLiteral("A-1"), QStringLiteral("B-2") },
        { filterObject(QStringLiteral("B"), 2), filterObject(QStringLiteral("A"), 1),
            filterObject(QStringLiteral("B"), 2) } },
};

class LinearClientFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(LinearClientFilter, BuildsOneObjectPerWellFormedKey)
{
    // The filter is a static function, so these cases need neither a server nor a key.
    EXPECT_EQ(LinearClient::filter(GetParam().keys), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearClientFilter, ::testing::ValuesIn(filterCases),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(LinearClientFilter, TakesTheFirstHundredKeys)
{
    // The limit of a hundred is kept by filter() itself: of 150 keys the first 100 remain, ending
    // with ENG-100.
    const QJsonArray objects = LinearClient::filter(wellFormedKeys(150));
    ASSERT_EQ(objects.size(), 100);
    EXPECT_EQ(objects.last().toObject(), filterObject(QStringLiteral("ENG"), 100));
}

}
