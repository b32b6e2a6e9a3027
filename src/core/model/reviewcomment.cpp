/*
 * Carries posted review comments to and from JSON, singly or as lists. Line, start line, answered
 * comment and link are optional in both directions; the remaining fields are written
 * unconditionally and read with the non-optional accessors.
 */
#include "reviewcomment.h"

QJsonObject ReviewComment::toJson() const
{
    QJsonObject json {
        { QStringLiteral("id"), id },
        { QStringLiteral("path"), path },
        { QStringLiteral("side"), rawValue(side) },
        { QStringLiteral("body"), body },
        { QStringLiteral("author"), author },
        { QStringLiteral("createdAt"), JsonWriter::date(createdAt) },
    };
    JsonWriter::insertIfPresent(json, u"line", line);
    JsonWriter::insertIfPresent(json, u"startLine", startLine);
    JsonWriter::insertIfPresent(json, u"inReplyTo", inReplyTo);
    // Handled apart from the other optional values because the link has to go through
    // JsonWriter::url first.
    if (url)
        json.insert(u"url", JsonWriter::url(*url));
    return json;
}

ReviewComment ReviewComment::fromJson(const JsonReader &json)
{
    ReviewComment comment;
    comment.id = json.integer(u"id");
    comment.path = json.string(u"path");
    comment.line = json.optionalInteger(u"line");
    comment.startLine = json.optionalInteger(u"startLine");
    comment.side = json.enumeration<DiffSide>(u"side");
    comment.body = json.string(u"body");
    comment.author = json.string(u"author");
    comment.createdAt = json.date(u"createdAt");
    // Absent for a comment that answers no other; CommentThread::group then uses the comment's own
    // id as the thread key.
    comment.inReplyTo = json.optionalInteger(u"inReplyTo");
    comment.url = json.optionalUrl(u"url");
    return comment;
}

QByteArray ReviewComment::encodeList(const QList<ReviewComment> &comments)
{
    return JsonWriter::compact(JsonWriter::array(comments, [](const ReviewComment &c) { return c.toJson(); }));
}

// Each element passes through fromJson, so list and single reads accept the same fields.
QList<ReviewComment> ReviewComment::decodeList(QByteArrayView json)
{
    return JsonReader::readList<ReviewComment>(JsonReader::parseArray(json), {}, &ReviewComment::fromJson);
}
