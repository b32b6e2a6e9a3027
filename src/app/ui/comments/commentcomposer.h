#pragma once

#include "commentcard.h"

#include <functional>

class ActionStatus;
class ComposerState;
class QPlainTextEdit;
class QPushButton;
class Spinner;

// The composer: title, editor bound to the state's text, the spinner and the buttons, and a
// failed send's error in red under them.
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
    ActionStatus *status() const { return m_status; }

private:
    void refresh();

    ComposerState *m_state;
    QPlainTextEdit *m_editor;
    Spinner *m_spinner;
    QPushButton *m_cancel;
    QPushButton *m_now = nullptr;
    QPushButton *m_add;
    ActionStatus *m_status;
};
