#pragma once

#include "jsonreader.h"
#include "reviewcomment.h"

#include <QString>

#include <optional>

// One review comment as GitHub's REST interface returns it.
struct CommentDTO
{
    qint64 id = 0;
    QString path;
    std::optional<qint64> line;
    std::optional<qint64> startLine;
    std::optional<QString> side;
    QString body;
    std::optional<QString> userLogin; // absent when the user object is missing or null
    QString createdAt;
    std::optional<qint64> inReplyToId;
    std::optional<QString> htmlUrl;

    static CommentDTO decode(const JsonReader &json);

    // The review comment: only "LEFT" is the left side, a missing user is "ghost", an
    // unreadable creation time is the time of mapping, a link that is not an absolute web
    // link is dropped.
    ReviewComment model() const;
};
