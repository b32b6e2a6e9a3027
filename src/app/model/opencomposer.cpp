/*
 * Turns an open composer into compact JSON and back. Both directions must name the same keys: one
 * renamed on a single side would make text saved earlier unreadable.
 */
#include "opencomposer.h"

QByteArray OpenComposer::encode() const
{
    QJsonObject json {
        { QStringLiteral("path"), path },
        { QStringLiteral("side"), rawValue(side) },
        { QStringLiteral("anchor"), anchor },
        { QStringLiteral("line"), line },
        { QStringLiteral("text"), text },
    };
    JsonWriter::insertIfPresent(json, u"startLine", startLine);
    JsonWriter::insertIfPresent(json, u"replyTo", replyTo);
    return JsonWriter::compact(json);
}

OpenComposer OpenComposer::decode(QByteArrayView json)
{
    const JsonReader reader = JsonReader::parseObject(json);
    OpenComposer composer;
    composer.path = reader.string(u"path");
    composer.side = reader.enumeration<DiffSide>(u"side");
    composer.anchor = reader.integer(u"anchor");
    composer.line = reader.integer(u"line");
    // These two may be missing, as encode leaves them out when unset; the other five keys are
    // required.
    composer.startLine = reader.optionalInteger(u"startLine");
    composer.replyTo = reader.optionalInteger(u"replyTo");
    composer.text = reader.string(u"text");
    return composer;
}
