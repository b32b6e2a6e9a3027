#pragma once

#include "commentcard.h"
#include "draftcomment.h"

#include <functional>

// An unsent draft: the "Pending" badge, the line range, "Delete" and the body.
class DraftCommentView : public CommentCard
{
    Q_OBJECT

public:
    DraftCommentView(const DraftComment &draft, int inset, std::function<void()> onDelete, QWidget *parent = nullptr);
};
