#pragma once

#include "jsonreader.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// A user-made, named group of pull requests in the sidebar.
struct FocusGroup
{
    QUuid id;
    QString name;
    QSet<QString> prIDs;
    bool collapsed = false;

    // {"id", "name", "prIDs", "collapsed"}; the ids are written in ascending order.
    QJsonObject toJson() const;
    // All four keys are required with their types; other keys are ignored.
    static FocusGroup fromJson(const JsonReader &json);
    static QByteArray encodeList(const QList<FocusGroup> &groups);
    // Throws DecodingError when any element fails.
    static QList<FocusGroup> decodeList(QByteArrayView json);

    bool operator==(const FocusGroup &) const = default;
};
