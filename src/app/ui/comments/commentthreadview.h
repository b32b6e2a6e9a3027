#pragma once

#include "commentcard.h"
#include "commentthread.h"

#include <QString>

#include <functional>

// A posted thread: "Outdated" when it no longer maps to a line, each comment's author, time
// and body, and "Reply".
class CommentThreadView : public CommentCard
{
    Q_OBJECT

public:
    CommentThreadView(const CommentThread &thread, int inset, std::function<void()> onReply, QWidget *parent = nullptr);
};
