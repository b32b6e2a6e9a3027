#pragma once

#include "commentcard.h"
#include "commentthread.h"

#include <QDateTime>
#include <QString>

#include <functional>

// "just now", "5 minutes ago", "2 hours ago", "yesterday", "3 days ago".
QString relativeTime(const QDateTime &when, const QDateTime &now);

// A posted thread: "Outdated" when it no longer maps to a line, each comment's author, time
// and body, and "Reply".
class CommentThreadView : public CommentCard
{
    Q_OBJECT

public:
    CommentThreadView(const CommentThread &thread, int inset, std::function<void()> onReply, QWidget *parent = nullptr);
};
