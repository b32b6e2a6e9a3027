#pragma once

#include "commentcard.h"

#include <functional>

class ComposerState;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Spinner;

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
