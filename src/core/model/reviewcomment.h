#pragma once

#include "date.h"
#include "jsonreader.h"
#include "reviewenums.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A line comment posted on GitHub. For a range of lines `line` is the last line and
// `startLine` the first.
struct ReviewComment
{
    qint64 id = 0;
    QString path;
    std::optional<qint64> line;
    std::optional<qint64> startLine;
    DiffSide side = DiffSide::right;
    QString body;
    QString author;
    Date createdAt;
    std::optional<qint64> inReplyTo;
    std::optional<QUrl> url;

    QJsonObject toJson() const;
    static ReviewComment fromJson(const JsonReader &json);

    static QByteArray encodeList(const QList<ReviewComment> &comments);
    // Throws DecodingError when any element fails.
    static QList<ReviewComment> decodeList(QByteArrayView json);

    bool operator==(const ReviewComment &) const = default;
};
