#pragma once

#include "reviewcomment.h"

#include <QList>

// The comments of one thread, oldest first. Only group() makes threads, never an empty one.
struct CommentThread
{
    QList<ReviewComment> comments;

    qint64 id() const { return comments.first().id; }
    const QString &path() const { return comments.first().path; }
    std::optional<qint64> line() const { return comments.first().line; }
    DiffSide side() const { return comments.first().side; }

    // Groups comments into threads keyed by the comment they answer (or their own id), in
    // the order of each thread's oldest comment; comments sorted by creation time, stably.
    static QList<CommentThread> group(QList<ReviewComment> comments);

    bool operator==(const CommentThread &) const = default;
};
