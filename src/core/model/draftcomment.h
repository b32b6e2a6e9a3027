#pragma once

#include "jsonreader.h"
#include "reviewenums.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// An unsent line comment, kept per pull request until it is sent or deleted.
struct DraftComment
{
    QUuid id;
    QString path;
    qint64 line = 0;
    std::optional<qint64> startLine;
    DiffSide side = DiffSide::right;
    QString body;

    // A new draft with a fresh random id.
    static DraftComment make(QString path, qint64 line, std::optional<qint64> startLine, DiffSide side, QString body);

    QJsonObject toJson() const;
    static DraftComment fromJson(const JsonReader &json);

    static QByteArray encodeList(const QList<DraftComment> &drafts);
    // Throws DecodingError when any element fails.
    static QList<DraftComment> decodeList(QByteArrayView json);

    bool operator==(const DraftComment &) const = default;
};
