#pragma once

#include "jsonreader.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// Lists of GraphQL nodes, where GitHub writes null for an item the viewer may not see.
namespace GraphQLNodes {

// The objects of `array` read by `decode(const JsonReader &)`, null items skipped. Any other
// item that is not an object fails.
template<class T, class Decode>
QList<T> presentItems(const QJsonArray &array, const QString &path, Decode decode)
{
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue item = array.at(i);
        if (item.isNull())
            continue;
        const QString itemPath = path + u'[' + QString::number(i) + u']';
        if (!item.isObject())
            throw DecodingError(JsonReader::typeMismatch(itemPath, u"an object"));
        out.append(decode(JsonReader(item.toObject(), itemPath)));
    }
    return out;
}

// The present items of the connection `key` ({"nodes": [...]}); a missing or null connection
// or list gives none.
template<class T, class Decode>
QList<T> connection(const JsonReader &json, QStringView key, Decode decode)
{
    const auto connection = json.optionalChild(key);
    if (!connection)
        return {};
    const auto nodes = connection->optionalArray(u"nodes");
    if (!nodes)
        return {};
    return presentItems<T>(*nodes, QString(connection->path() + u".nodes"), decode);
}

}
