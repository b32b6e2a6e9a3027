/*
 * Converts the sidebar's groups to and from JSON. The list functions use the single-group ones as
 * their element converters, so both share one set of keys.
 */
#include "focusgroup.h"

#include <algorithm>

QJsonObject FocusGroup::toJson() const
{
    // A QSet has no stable iteration order; without the sort, equal groups could be written as
    // different bytes.
    QStringList ids(prIDs.cbegin(), prIDs.cend());
    std::sort(ids.begin(), ids.end());
    return QJsonObject {
        { QStringLiteral("id"), JsonWriter::uuid(id) },
        { QStringLiteral("name"), name },
        { QStringLiteral("prIDs"), JsonWriter::strings(ids) },
        { QStringLiteral("collapsed"), collapsed },
    };
}

FocusGroup FocusGroup::fromJson(const JsonReader &json)
{
    // An id listed twice in the JSON collapses into one when the set is built.
    const QStringList ids = json.stringList(u"prIDs");
    return FocusGroup { json.uuid(u"id"), json.string(u"name"), QSet<QString>(ids.cbegin(), ids.cend()),
        json.boolean(u"collapsed") };
}

QByteArray FocusGroup::encodeList(const QList<FocusGroup> &groups)
{
    return JsonWriter::compact(JsonWriter::array(groups, [](const FocusGroup &g) { return g.toJson(); }));
}

QList<FocusGroup> FocusGroup::decodeList(QByteArrayView json)
{
    return JsonReader::readList<FocusGroup>(JsonReader::parseArray(json), {}, &FocusGroup::fromJson);
}
