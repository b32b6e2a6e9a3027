/*
 * Checks how a Linear issue is decoded from JSON and which priorities count as high. The cases
 * start from one valid object: small helpers copy it and change or remove a single key, so a
 * failure points to that key. The changed copy goes through a JsonReader into
 * LinearIssue::fromJson, which gives back an issue or throws DecodingError. The failing inputs are
 * kept in a table that drives a parameterized test.
 */
#include "linearissue.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The extra "unknown" key makes the valid object also show that keys the decoder does not know do
// no harm.
QJsonObject node()
{
    return QJsonObject {
        { QStringLiteral("identifier"), QStringLiteral("ENG-42") },
        { QStringLiteral("title"), QStringLiteral("Fix the login") },
        { QStringLiteral("url"), QStringLiteral("https://linear.app/acme/issue/ENG-42/fix-the-login") },
        { QStringLiteral("priority"), 2 },
        { QStringLiteral("priorityLabel"), QStringLiteral("High") },
        { QStringLiteral("state"),
            QJsonObject { { QStringLiteral("name"), QStringLiteral("In Progress") },
                { QStringLiteral("type"), QStringLiteral("started") } } },
        { QStringLiteral("unknown"), QStringLiteral("ignored") },
    };
}

// An undefined value removes the key, since QJsonObject::insert treats it so; StateMissingName
// relies on that.
QJsonObject withState(const QString &key, const QJsonValue &value)
{
    QJsonObject json = node();
    QJsonObject state = json.value(u"state").toObject();
    state.insert(key, value);
    // The state read above is a copy, so the change reaches the issue when the copy is put back
    // here.
    json.insert(u"state", state);
    return json;
}

QJsonObject with(const QString &key, const QJsonValue &value)
{
    QJsonObject json = node();
    json.insert(key, value);
    return json;
}

QJsonObject without(const QString &key)
{
    QJsonObject json = node();
    json.remove(key);
    return json;
}

LinearIssue decode(const QJsonObject &json)
{
    return LinearIssue::fromJson(JsonReader(json));
}

TEST(LinearIssue, ReadsEveryField)
{
    const LinearIssue expected { QStringLiteral("ENG-42"), QStringLiteral("Fix the login"),
        QUrl(QStringLiteral("https://linear.app/acme/issue/ENG-42/fix-the-login")), 2, QStringLiteral("High"),
        { QStringLiteral("In Progress"), QStringLiteral("started") } };
    const LinearIssue issue = decode(node());
    EXPECT_EQ(issue, expected);
    EXPECT_EQ(qHash(issue), qHash(expected));
    LinearIssue other = expected;
    // Changing one nested field shows that comparison goes down into the state.
    other.state.type = QStringLiteral("completed");
    EXPECT_NE(other, expected);
}

TEST(LinearIssue, TruncatesThePriorityTowardZero)
{
    // Fractions are cut, not rounded: 2.7 gives 2 and -2.7 gives -2. The last number is -2^63,
    // which a double holds exactly and which is the lowest qint64, so it must still decode.
    const QList<std::pair<double, qint64>> cases = { { 2.7, 2 }, { 2.0, 2 }, { 0.2, 0 }, { -2.7, -2 }, { 4, 4 },
        { -9223372036854775808.0, std::numeric_limits<qint64>::min() } };
    for (const auto &[number, expected] : cases)
        EXPECT_EQ(decode(with(QStringLiteral("priority"), number)).priority, expected) << number;
}

TEST(LinearIssue, IsHighPriorityForUrgentAndHigh)
{
    LinearIssue issue;
    for (qint64 priority : { 0, 1, 2, 3, 4, -1 }) {
        issue.priority = priority;
        EXPECT_EQ(issue.isHighPriority(), priority == 1 || priority == 2) << priority;
    }
}

struct BadNode
{
    // Also becomes part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char *name;
    QJsonObject json;
};

// Names the case in test output.
void PrintTo(const BadNode &c, std::ostream *os)
{
    *os << c.name;
}

class LinearIssueBadNode : public ::testing::TestWithParam<BadNode>
{
};

TEST_P(LinearIssueBadNode, FailsToDecode)
{
    EXPECT_THROW(decode(GetParam().json), DecodingError);
}

// PriorityTooLarge is 2^63, one above the highest qint64, and -1e19 lies below the lowest; both
// must be refused before a conversion that could not hold them. The url rows show that parsing as
// a URL is not enough: a relative path and the javascript and file schemes fail too.
const QList<BadNode> badNodes = {
    { "MissingIdentifier", without(QStringLiteral("identifier")) },
    { "MissingTitle", without(QStringLiteral("title")) },
    { "MissingUrl", without(QStringLiteral("url")) },
    { "MissingPriority", without(QStringLiteral("priority")) },
    { "MissingPriorityLabel", without(QStringLiteral("priorityLabel")) },
    { "MissingState", without(QStringLiteral("state")) },
    { "NullTitle", with(QStringLiteral("title"), QJsonValue::Null) },
    { "NumberIdentifier", with(QStringLiteral("identifier"), 42) },
    { "PriorityAsText", with(QStringLiteral("priority"), QStringLiteral("2")) },
    { "PriorityTooLarge", with(QStringLiteral("priority"), 9223372036854775808.0) },
    { "PriorityTooSmall", with(QStringLiteral("priority"), -1e19) },
    { "UrlNotALink", with(QStringLiteral("url"), QStringLiteral("not a link")) },
    { "UrlRelative", with(QStringLiteral("url"), QStringLiteral("/acme/issue/ENG-42")) },
    { "UrlScript", with(QStringLiteral("url"), QStringLiteral("javascript:alert(1)")) },
    { "UrlFile", with(QStringLiteral("url"), QStringLiteral("file:///etc/passwd")) },
    { "StateMissingName", withState(QStringLiteral("name"), QJsonValue::Undefined) },
    { "StateTypeNull", withState(QStringLiteral("type"), QJsonValue::Null) },
    { "StateNotAnObject", with(QStringLiteral("state"), QStringLiteral("started")) },
};

INSTANTIATE_TEST_SUITE_P(Cases, LinearIssueBadNode, ::testing::ValuesIn(badNodes),
    [](const ::testing::TestParamInfo<BadNode> &info) { return std::string(info.param.name); });

// Plain http is accepted next to https, and the host need not be Linear's own.
TEST(LinearIssue, KeepsAnHttpLink)
{
    EXPECT_EQ(decode(with(QStringLiteral("url"), QStringLiteral("http://linear.example/i/1"))).url,
        QUrl(QStringLiteral("http://linear.example/i/1")));
}

}
