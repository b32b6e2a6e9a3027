/*
 * Creates drafts and carries them to and from JSON, one at a time or as a whole list. The list
 * functions only wrap the per-draft ones, so a new field has to be added to both toJson and
 * fromJson under the same key.
 */
#include "draftcomment.h"

// The id is generated only here; fromJson restores the stored one, so a draft keeps its identity
// across saving and loading.
DraftComment DraftComment::make(QString path, qint64 line, std::optional<qint64> startLine, DiffSide side, QString body)
{
    return DraftComment { QUuid::createUuid(), std::move(path), line, startLine, side, std::move(body) };
}

QJsonObject DraftComment::toJson() const
{
    QJsonObject json {
        { QStringLiteral("id"), JsonWriter::uuid(id) },
        { QStringLiteral("path"), path },
        { QStringLiteral("line"), line },
        { QStringLiteral("side"), rawValue(side) },
        { QStringLiteral("body"), body },
    };
    // Optional, and read back with optionalInteger for that reason.
    JsonWriter::insertIfPresent(json, u"startLine", startLine);
    return json;
}

DraftComment DraftComment::fromJson(const JsonReader &json)
{
    DraftComment draft;
    draft.id = json.uuid(u"id");
    draft.path = json.string(u"path");
    draft.line = json.integer(u"line");
    draft.startLine = json.optionalInteger(u"startLine");
    draft.side = json.enumeration<DiffSide>(u"side");
    draft.body = json.string(u"body");
    return draft;
}

QByteArray DraftComment::encodeList(const QList<DraftComment> &drafts)
{
    return JsonWriter::compact(JsonWriter::array(drafts, [](const DraftComment &d) { return d.toJson(); }));
}

QList<DraftComment> DraftComment::decodeList(QByteArrayView json)
{
    return JsonReader::readList<DraftComment>(JsonReader::parseArray(json), {}, &DraftComment::fromJson);
}
