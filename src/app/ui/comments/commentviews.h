#pragma once

#include "commentcard.h"
#include "commentthread.h"
#include "draftcomment.h"

#include <functional>

class CommentBody;
class ComposerState;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Spinner;

// The view of a comment body: inline markdown, selectable, wrapping, links opened only as web
// links, rendered off the main thread (CommentBody).
CommentBody *makeCommentBody(const QString &markdown, QWidget *parent);

// A posted thread: "Outdated" when it no longer maps to a line, each comment's author, time
// and body, and "Reply".
class CommentThreadView : public CommentCard
{
    Q_OBJECT

public:
    CommentThreadView(const CommentThread &thread, int inset, std::function<void()> onReply, QWidget *parent = nullptr);
};

// An unsent draft: the "Pending" badge, the line range, "Delete" and the body.
class DraftCommentView : public CommentCard
{
    Q_OBJECT

public:
    DraftCommentView(const DraftComment &draft, int inset, std::function<void()> onDelete, QWidget *parent = nullptr);
};

// The composer: title, editor bound to the state's text, the error, the spinner and the buttons.
class CommentComposer : public CommentCard
{
    Q_OBJECT

public:
    CommentComposer(ComposerState *state, const QString &title, bool isReply, int inset, const QString &nowTitle,
        std::function<void()> onAdd, std::function<void()> onCommentNow, std::function<void()> onCancel,
        QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *nowButton() const { return m_now; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorLabel() const { return m_error; }

private:
    void refresh();

    ComposerState *m_state;
    QPlainTextEdit *m_editor;
    QLabel *m_error;
    Spinner *m_spinner;
    QPushButton *m_cancel;
    QPushButton *m_now = nullptr;
    QPushButton *m_add;
};
