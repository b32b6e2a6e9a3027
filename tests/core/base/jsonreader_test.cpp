/*
 * Checks that JsonReader hands out typed values without loss and that wrong input ends in a
 * DecodingError with an exact message. Most tests parse a short literal through reader() and run
 * the getter inside failure(), which turns the exception into text to compare. The UUID and date
 * tests also use JsonWriter, to show that written values read back the same.
 */
#include "jsonreader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

JsonReader reader(const char *json)
{
    return JsonReader::parseObject(json);
}

// A decode that does not throw gives "<decoded>", which matches no expected message, so a value
// accepted by mistake fails the comparison. Exceptions of other types pass through.
QString failure(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const DecodingError &error) {
        return error.description();
    }
    return u"<decoded>"_s;
}

TEST(JsonReader, ReadsExact64BitIntegers)
{
    // Both bounds must come back exactly, which a double cannot do for the maximum: it would round
    // to 9223372036854775808. A number written with a fraction still counts as an integer when it
    // is whole, as 2.0 does.
    const JsonReader json = reader(R"({"max": 9223372036854775807, "min": -9223372036854775808, "two": 2.0})");
    EXPECT_EQ(json.integer(u"max"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json.integer(u"min"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(json.integer(u"two"), 2);
    EXPECT_EQ(failure([] { reader(R"({"n": 1.5})").integer(u"n"); }), u"Key \"n\": expected an integer."_s);
    EXPECT_EQ(failure([] { reader(R"({"n": 1e30})").integer(u"n"); }), u"Key \"n\": expected an integer."_s);
    // Just outside the 64-bit range: a double would round both to a bound.
    for (const char *text : { R"({"n": -9223372036854775809})", R"({"n": 9223372036854775808})", R"({"n": 1e19})" })
        EXPECT_EQ(failure([&] { reader(text).integer(u"n"); }), u"Key \"n\": expected an integer."_s) << text;
    // The string holds an escaped quote followed by digits that look like a huge number, and they
    // must stay text. The real number of that size is readable only as a double, about -1e20, and
    // must not cost its neighbour "m" its exact value.
    const JsonReader mixed
        = reader(R"({"s": "a\"-99999999999999999999", "n": -99999999999999999999, "m": -9223372036854775808})");
    EXPECT_EQ(mixed.string(u"s"), u"a\"-99999999999999999999"_s);
    EXPECT_LT(mixed.number(u"n"), -9.2e18);
    EXPECT_EQ(mixed.integer(u"m"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(failure([] { reader(R"({"n": "1"})").integer(u"n"); }), u"Key \"n\": expected an integer."_s);
}

TEST(JsonReader, TellsMissingFromNullAndOptionalFromRequired)
{
    const JsonReader json = reader(R"({"null": null, "text": "x"})");
    EXPECT_EQ(failure([&] { json.string(u"gone"); }), u"Key \"gone\": missing."_s);
    EXPECT_EQ(failure([&] { json.string(u"null"); }), u"Key \"null\": null where a value is required."_s);
    EXPECT_EQ(json.optionalString(u"null"), std::nullopt);
    EXPECT_EQ(json.optionalString(u"gone"), std::nullopt);
    EXPECT_EQ(json.optionalString(u"text"), u"x"_s);
    // Keys are matched with case, so "Text" does not find "text".
    EXPECT_EQ(failure([&] { json.string(u"Text"); }), u"Key \"Text\": missing."_s);
    // The optional getters forgive a missing key or a null, but not a value of the wrong type.
    EXPECT_EQ(failure([&] { json.optionalInteger(u"text"); }), u"Key \"text\": expected an integer."_s);
}

TEST(JsonReader, ReadsUuidsInCanonicalTextOnly)
{
    const QUuid id = QUuid::createUuid();
    const QString upper = id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(JsonReader(QJsonObject { { u"id"_s, upper } }).uuid(u"id"), id);
    EXPECT_EQ(JsonWriter::uuid(id).toString(), upper);
    // QUuid::toString() adds braces by default, so even the right id is refused in that form.
    for (const QString &text : { id.toString(), u"not-a-uuid"_s, QString() })
        EXPECT_EQ(failure([&] {
            JsonReader(QJsonObject { { u"id"_s, text } }).uuid(u"id");
        }),
            u"Key \"id\": not a UUID."_s);
}

TEST(JsonReader, ReadsOnlyAbsoluteLinks)
{
    EXPECT_EQ(JsonReader(QJsonObject { { u"url"_s, u"https://example.com/a%20b?q=1#f"_s } }).url(u"url"),
        QUrl(u"https://example.com/a%20b?q=1#f"_s));
    for (const QString &text : { u""_s, u"relative/path"_s, u"http://exa mple.com"_s })
        EXPECT_EQ(failure([&] {
            JsonReader(QJsonObject { { u"url"_s, text } }).url(u"url");
        }),
            u"Key \"url\": not a valid link."_s)
            << text.toStdString();
    // parseWebUrl also looks at the scheme: a file link is absolute, yet it is turned down.
    EXPECT_FALSE(parseWebUrl(u"file:///etc/passwd"_s));
    EXPECT_TRUE(parseWebUrl(u"http://example.com"_s));
}

TEST(JsonReader, KeepsDatesExactThroughText)
{
    // The comparison is exact, so the writer has to give enough digits to restore the same double,
    // also for negative and very small values.
    for (double seconds : { 0.0, 757382400.123456789, -978307200.5, 1e-9, 123456789.987654321 }) {
        const QByteArray text = JsonWriter::compact(QJsonObject { { u"d"_s, JsonWriter::date(Date { seconds }) } });
        EXPECT_EQ(JsonReader::parseObject(text).date(u"d"), Date { seconds }) << text.constData();
    }
}

TEST(JsonReader, RejectsTextThatIsNotTheExpectedDocument)
{
    EXPECT_THROW(JsonReader::parseObject("{\"a\": "), DecodingError);
    EXPECT_THROW(JsonReader::parseObject("[]"), DecodingError);
    EXPECT_THROW(JsonReader::parseArray("{}"), DecodingError);
    EXPECT_THROW(JsonReader::parseArray(""), DecodingError);
    EXPECT_EQ(JsonReader::parseArray("[1,2]").size(), 2);
}

}
