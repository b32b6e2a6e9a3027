#pragma once

#include "date.h"
#include "error.h"
#include "rawvalue.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// A JSON document that does not have the shape a record needs. The text names the first
// offending key as a path ("latestReviews[1].state").
class DecodingError : public Error
{
public:
    explicit DecodingError(QString message)
        : m_message(std::move(message))
    { }
    QString description() const override { return m_message; }

private:
    QString m_message;
};

// Strict reading of one JSON object: exact key names, required and optional fields, type
// checks, enumeration raw texts and exact 64-bit integers. Every failure throws a
// DecodingError naming the key. An optional field may be missing or null.
class JsonReader
{
public:
    explicit JsonReader(QJsonObject object, QString path = {});

    static JsonReader parseObject(QByteArrayView json);
    static QJsonArray parseArray(QByteArrayView json);

    const QJsonObject &object() const { return m_object; }
    const QString &path() const { return m_path; }

    // Present and not null.
    bool has(QStringView key) const;

    QString string(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;
    qint64 integer(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;
    double number(QStringView key) const;
    bool boolean(QStringView key) const;
    std::optional<bool> optionalBoolean(QStringView key) const;
    // Seconds since 2001-01-01 UTC, as a number.
    Date date(QStringView key) const;
    // An absolute link written as a string; an invalid link fails.
    QUrl url(QStringView key) const;
    std::optional<QUrl> optionalUrl(QStringView key) const;
    // A UUID in canonical text; anything else fails.
    QUuid uuid(QStringView key) const;
    QStringList stringList(QStringView key) const;
    JsonReader child(QStringView key) const;
    std::optional<JsonReader> optionalChild(QStringView key) const;
    QJsonArray array(QStringView key) const;
    std::optional<QJsonArray> optionalArray(QStringView key) const;

    // An enumeration given by its raw text (or raw number, for integer raw values).
    template<class E>
    E enumeration(QStringView key) const
    {
        return enumerationFrom<E>(key, required(key));
    }

    template<class E>
    std::optional<E> optionalEnumeration(QStringView key) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return enumerationFrom<E>(key, v);
    }

    // A list of objects, each read by `decode(const JsonReader &)`.
    template<class T, class Decode>
    QList<T> list(QStringView key, Decode decode) const
    {
        return readList<T>(array(key), keyPath(key), decode);
    }

    template<class T, class Decode>
    static QList<T> readList(const QJsonArray &array, const QString &path, Decode decode)
    {
        QList<T> out;
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString elementPath = path + u'[' + QString::number(i) + u']';
            const QJsonValue element = array.at(i);
            if (!element.isObject())
                throw DecodingError(typeMismatch(elementPath, u"an object"));
            out.append(decode(JsonReader(element.toObject(), elementPath)));
        }
        return out;
    }

    [[noreturn]] void fail(QStringView key, QStringView problem) const;
    static QString typeMismatch(const QString &path, QStringView expected);
    // An exact integer, or nothing for fractions, out-of-range numbers and other types.
    static std::optional<qint64> exactInteger(const QJsonValue &value);

private:
    QJsonValue required(QStringView key) const;
    QString keyPath(QStringView key) const;

    template<class E>
    E enumerationFrom(QStringView key, const QJsonValue &v) const
    {
        if constexpr (std::is_integral_v<decltype(rawValue(E {}))>) {
            const auto number = exactInteger(v);
            if (!number)
                fail(key, u"expected an integer");
            if (auto value = fromRawValue<E>(*number))
                return *value;
            fail(key, u"the number is not a known value");
        } else {
            if (!v.isString())
                fail(key, u"expected a string");
            if (auto value = fromRawValue<E>(v.toString()))
                return *value;
            fail(
                key, QString(QStringLiteral("the text \"") + v.toString() + QStringLiteral("\" is not a known value")));
        }
    }

    QJsonObject m_object;
    QString m_path;
};

// Writing of persisted records: compact JSON, absent optionals left out.
namespace JsonWriter {

QByteArray compact(const QJsonObject &object);
QByteArray compact(const QJsonArray &array);
QJsonValue date(Date date);
QJsonValue url(const QUrl &url);
QJsonValue uuid(const QUuid &uuid);
QJsonArray strings(const QStringList &texts);

template<class T>
void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

template<class T, class Encode>
QJsonArray array(const QList<T> &items, Encode encode)
{
    QJsonArray out;
    for (const T &item : items)
        out.append(encode(item));
    return out;
}

}

// Strict, checked reading of a link: absolute and valid, or nothing.
std::optional<QUrl> parseUrl(const QString &text);
// Only absolute http and https links: for links taken from outside that the user may open.
std::optional<QUrl> parseWebUrl(const QString &text);
