/*
 * Parses JSON bytes, hands out checked values by key, and writes values back in the form the
 * reader accepts. Bytes first pass a scan that replaces integers too low for 64 bits, then Qt's
 * parser. Typed getters go through `required`, which rejects missing and null values, and then
 * check the type; the optional ones test `has` first and otherwise call their strict counterpart.
 * Each nested reader carries the path from the root, so an error deep inside names its full place.
 * Links share parseUrl with callers outside the reader.
 */
#include "jsonreader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Whether the digits of an integer literal name a number above 2^63.
bool beyondMinimum(QByteArrayView digits)
{
    static constexpr QByteArrayView limit = "9223372036854775808";
    // Texts of equal length compare like the numbers they spell, so no conversion can overflow.
    // The digits of -2^63 itself compare equal and are left alone.
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits.compare(limit) > 0);
}

// The parser reads an integer below -2^63 as a double, which rounds it to -2^63, and the
// document then keeps that as the exact integer -2^63. Such literals are replaced with one
// that stays a double below the range, so that reading it as an integer fails. Nothing is
// copied when there is none.
std::optional<QByteArray> withoutIntegersBelowMinimum(QByteArrayView json)
{
    std::optional<QByteArray> out;
    qsizetype copied = 0;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped byte, so that \" does not end the string and a minus sign after it
            // is not taken for a number.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-')
            continue;
        qsizetype end = i + 1;
        while (end < json.size() && json[end] >= '0' && json[end] <= '9')
            ++end;
        // A literal with a fraction or an exponent is no integer and stays as written.
        const bool integer = end == json.size() || (json[end] != '.' && json[end] != 'e' && json[end] != 'E');
        // With [-9223372036854775809] the minus is at 1 and `end` is 21: "[" is copied, the
        // replacement added and `copied` set to 21, which leaves "]" for the final append.
        if (integer && beyondMinimum(json.sliced(i + 1, end - i - 1))) {
            if (!out)
                out.emplace();
            *out += json.sliced(copied, i - copied);
            *out += "-9223372036854777856"; // -2^63 - 2048, the next double below the range
            copied = end;
        }
        // The loop's own increment then lands on `end`, so the byte after the number, perhaps a
        // quote that opens a string, is still examined.
        i = end - 1;
    }
    if (out)
        *out += json.sliced(copied);
    return out;
}

// Parses without copying the bytes first: the document keeps nothing of them.
QJsonDocument parseDocument(QByteArrayView json, QJsonParseError *error)
{
    if (const std::optional<QByteArray> replaced = withoutIntegersBelowMinimum(json))
        return QJsonDocument::fromJson(*replaced, error);
    return QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), error);
}

}

JsonReader::JsonReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{ }

JsonReader JsonReader::parseObject(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = parseDocument(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(u"The data is not valid JSON: " + error.errorString());
    if (!document.isObject())
        throw DecodingError(QStringLiteral("Expected a JSON object."));
    // The root has an empty path, so its keys are named without a prefix.
    return JsonReader(document.object());
}

QJsonArray JsonReader::parseArray(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = parseDocument(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(u"The data is not valid JSON: " + error.errorString());
    if (!document.isArray())
        throw DecodingError(QStringLiteral("Expected a JSON array."));
    return document.array();
}

bool JsonReader::has(QStringView key) const
{
    const QJsonValue v = m_object.value(key);
    // A missing key reads as undefined, which is distinct from an explicit null; both count as
    // absent here.
    return !v.isUndefined() && !v.isNull();
}

QString JsonReader::keyPath(QStringView key) const
{
    // The path "latestReviews[1]" and the key "state" give "latestReviews[1].state".
    return m_path.isEmpty() ? key.toString() : m_path + u'.' + key;
}

void JsonReader::fail(QStringView key, QStringView problem) const
{
    throw DecodingError(u"Key \"" + keyPath(key) + u"\": " + problem + u'.');
}

QString JsonReader::typeMismatch(const QString &path, QStringView expected)
{
    return u"Key \"" + path + u"\": expected " + expected + u'.';
}

QJsonValue JsonReader::required(QStringView key) const
{
    // Missing and null are told apart only to give the error its exact reason.
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined())
        fail(key, u"missing");
    if (v.isNull())
        fail(key, u"null where a value is required");
    return v;
}

std::optional<qint64> JsonReader::exactInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its default for fractions and out-of-range numbers; two different
    // defaults tell a stored value apart from the fallback.
    const qint64 a = value.toInteger(std::numeric_limits<qint64>::min());
    const qint64 b = value.toInteger(std::numeric_limits<qint64>::max());
    // For 1.5 the calls return the smallest and the largest qint64, which differ. A stored
    // smallest qint64 comes back from both calls and is accepted.
    if (a != b)
        return std::nullopt;
    return a;
}

QString JsonReader::string(QStringView key) const
{
    const QJsonValue v = required(key);
    if (!v.isString())
        fail(key, u"expected a string");
    return v.toString();
}

std::optional<QString> JsonReader::optionalString(QStringView key) const
{
    if (!has(key))
        return std::nullopt;
    // Optional covers absence only: a value that is present with the wrong type still throws, here
    // and in the other optional getters.
    return string(key);
}

qint64 JsonReader::integer(QStringView key) const
{
    const auto value = exactInteger(required(key));
    if (!value)
        fail(key, u"expected an integer");
    return *value;
}

std::optional<qint64> JsonReader::optionalInteger(QStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return integer(key);
}

double JsonReader::number(QStringView key) const
{
    const QJsonValue v = required(key);
    if (!v.isDouble())
        fail(key, u"expected a number");
    return v.toDouble();
}

bool JsonReader::boolean(QStringView key) const
{
    const QJsonValue v = required(key);
    if (!v.isBool())
        fail(key, u"expected a boolean");
    return v.toBool();
}

std::optional<bool> JsonReader::optionalBoolean(QStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return boolean(key);
}

Date JsonReader::date(QStringView key) const
{
    // The number is already counted from 2001, so unixOffset must not be applied.
    return Date { number(key) };
}

QUrl JsonReader::url(QStringView key) const
{
    const QString text = string(key);
    auto parsed = parseUrl(text);
    if (!parsed)
        fail(key, u"not a valid link");
    return *parsed;
}

std::optional<QUrl> JsonReader::optionalUrl(QStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return url(key);
}

QUuid JsonReader::uuid(QStringView key) const
{
    const QString text = string(key);
    const QUuid value = QUuid::fromString(text);
    const bool nilText = text == u"00000000-0000-0000-0000-000000000000";
    // The length check refuses forms that fromString also accepts, such as a UUID in braces, 38
    // characters long. A null result means unreadable text unless the text is the nil UUID itself.
    if (text.size() != 36 || (value.isNull() && !nilText))
        fail(key, u"not a UUID");
    return value;
}

QStringList JsonReader::stringList(QStringView key) const
{
    const QJsonArray items = array(key);
    QStringList out;
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // One element of another type fails the whole list, and the error gives its index, as in
        // "tags[2]".
        if (!items.at(i).isString())
            throw DecodingError(typeMismatch(keyPath(key) + u'[' + QString::number(i) + u']', u"a string"));
        out.append(items.at(i).toString());
    }
    return out;
}

JsonReader JsonReader::child(QStringView key) const
{
    const QJsonValue v = required(key);
    if (!v.isObject())
        fail(key, u"expected an object");
    // Passing the full path on lets errors in the child name their place from the root.
    return JsonReader(v.toObject(), keyPath(key));
}

std::optional<JsonReader> JsonReader::optionalChild(QStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return child(key);
}

QJsonArray JsonReader::array(QStringView key) const
{
    const QJsonValue v = required(key);
    if (!v.isArray())
        fail(key, u"expected an array");
    return v.toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(QStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return array(key);
}

namespace JsonWriter {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonValue date(Date date)
{
    // Stores the double unshifted, the counterpart of JsonReader::date.
    return QJsonValue(date.secondsSinceReferenceDate);
}

QJsonValue url(const QUrl &url)
{
    // An empty link becomes an empty string, which JsonReader::url refuses to read back.
    return QJsonValue(url.toString(QUrl::FullyEncoded));
}

QJsonValue uuid(const QUuid &uuid)
{
    // Without braces the text has the 36 characters that JsonReader::uuid demands.
    return QJsonValue(uuid.toString(QUuid::WithoutBraces).toUpper());
}

QJsonArray strings(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

}

std::optional<QUrl> parseUrl(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode reports malformed text as invalid where the tolerant mode would try to correct
    // it.
    QUrl url(text, QUrl::StrictMode);
    // A relative link such as "docs/page" is valid to QUrl, so the empty scheme is what rules it
    // out.
    if (!url.isValid() || url.isEmpty() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> parseWebUrl(const QString &text)
{
    auto url = parseUrl(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme();
    // QUrl keeps the scheme in lower case, so "HTTPS" passes too. The host check refuses
    // "https:page", which has a scheme but only a path after it.
    if ((scheme != u"http" && scheme != u"https") || url->host().isEmpty())
        return std::nullopt;
    return url;
}
