/*
 * Turns a flat list of review comments into threads: it sorts by time, then deals each comment out
 * through a hash from thread key to list index.
 */
#include "commentthread.h"

#include <QHash>

#include <algorithm>

QList<CommentThread> CommentThread::group(QList<ReviewComment> comments)
{
    std::stable_sort(comments.begin(), comments.end(),
        [](const ReviewComment &a, const ReviewComment &b) { return a.createdAt < b.createdAt; });
    QList<CommentThread> threads;
    QHash<qint64, qsizetype> threadIndex;
    for (ReviewComment &comment : comments) {
        // Comment 10 and a reply to it both get key 10.
        const qint64 key = comment.inReplyTo.value_or(comment.id);
        auto found = threadIndex.find(key);
        if (found == threadIndex.end()) {
            found = threadIndex.insert(key, threads.size());
            threads.append(CommentThread {});
        }
        threads[*found].comments.append(std::move(comment));
    }
    return threads;
}
