/*
 * Lays out the composer and keeps its widgets in step with a ComposerState. Typing goes from the
 * editor into the state, and the state's change signals lead back to refresh(), which sets the
 * buttons, the error and the spinner from the state alone. Adding, commenting at once and
 * cancelling are left to the caller's callbacks, each of which may be empty. The state is kept as
 * a plain pointer and read on every refresh, so it must stay alive while the composer can still
 * refresh.
 */
#include "commentcomposer.h"

#include "actionstatus.h"
#include "composerstate.h"
#include "controlstyle.h"
#include "devicepixels.h"
#include "palette.h"
#include "spinner.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The editor's rounded box: the text background inside a hairline border in the controls'
// outline colour (legible on a dark palette too), the editor padded within it. The editor draws
// neither frame nor background of its own, so nothing of it can cover the border at a
// fractional screen scale.
class EditorBox : public QWidget
{
public:
    EditorBox(QPlainTextEdit *editor, QWidget *parent)
        : QWidget(parent)
    {
        // The editor arrives as a child of the panel; from here the box owns it.
        editor->setParent(this);
        editor->setFrameShape(QFrame::NoFrame);
        editor->viewport()->setAutoFillBackground(false);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(editor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor fill = Palette::controlBackground();
        DevicePixels::panel(painter, rect(), 5, fill, Palette::over(ControlStyle::outline(palette()), fill));
    }
};

} // namespace

CommentComposer::CommentComposer(ComposerState *state, const QString &title, bool isReply, int inset,
    const QString &nowTitle, std::function<void()> onAdd, std::function<void()> onCommentNow,
    std::function<void()> onCancel, QWidget *parent)
    : CommentCard(inset, Qt::transparent, parent)
    , m_state(state)
{
    content()->addWidget(secondaryLabel(title, TextStyle::Style::caption, panel(), true));
    m_editor = new QPlainTextEdit(panel());
    m_editor->setFont(TextStyle::font(TextStyle::Style::callout));
    m_editor->setFixedHeight(52);
    // Loaded before textChanged is connected below, so filling in the state's text does not write
    // it back to the state.
    m_editor->setPlainText(state->text());
    m_editor->moveCursor(QTextCursor::End);
    m_editor->setTabChangesFocus(true);
    content()->addWidget(new EditorBox(m_editor, panel()));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_spinner = new Spinner(14, panel());
    buttons->addWidget(m_spinner);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    buttons->addWidget(m_cancel);
    // A reply has a single way to send: m_now stays null, and its later uses check for that.
    if (!isReply) {
        m_now = new QPushButton(nowTitle, panel());
        buttons->addWidget(m_now);
    }
    m_add = new QPushButton(isReply ? QStringLiteral("Reply") : QStringLiteral("Add to review"), panel());
    m_add->setDefault(true);
    buttons->addWidget(m_add);
    content()->addLayout(buttons);
    // A send's failure shows as every action's does: in red under the controls, whole. The
    // spinner stays beside the buttons, so that nothing below moves while a send runs.
    m_status = new ActionStatus(panel());
    content()->addWidget(m_status);

    connect(m_cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    connect(m_add, &QPushButton::clicked, this, [this, onAdd] {
        if (m_add->isEnabled() && onAdd)
            onAdd();
    });
    if (m_now) {
        connect(m_now, &QPushButton::clicked, this, [onCommentNow] {
            if (onCommentNow)
                onCommentNow();
        });
    }
    // Return and the keypad's Enter are different keys to Qt, so each has a shortcut. The context
    // limits them to focus within this composer, and going through click() means a disabled button
    // ignores the keys as it ignores the mouse.
    auto *submit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    submit->setContext(Qt::WidgetWithChildrenShortcut);
    connect(submit, &QShortcut::activated, m_add, &QPushButton::click);
    auto *submitEnter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    submitEnter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(submitEnter, &QShortcut::activated, m_add, &QPushButton::click);
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancel, &QShortcut::activated, m_cancel, &QPushButton::click);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_state->setText(m_editor->toPlainText()); });
    // Typing also ends up here, with both texts already equal. Without the comparison each
    // keystroke would run setPlainText(), which throws the cursor to the start and clears the undo
    // history.
    connect(state, &ComposerState::textChanged, this, [this] {
        if (m_editor->toPlainText() != m_state->text())
            m_editor->setPlainText(m_state->text());
        refresh();
    });
    connect(state, &ComposerState::errorChanged, this, &CommentComposer::refresh);
    connect(state, &ComposerState::busyChanged, this, &CommentComposer::refresh);
    // The signals report changes only, so the starting state is applied by hand.
    refresh();
    // The editor is the timer's context and is watched by a QPointer, so a composer closed within
    // the 50 ms is left alone.
    QTimer::singleShot(50, m_editor, [editor = QPointer<QPlainTextEdit>(m_editor)] {
        if (editor && editor->isVisible())
            editor->setFocus(Qt::OtherFocusReason);
    });
}

// Works from the state alone, so it can run at any time and any number of times. A text of only
// spaces and line breaks counts as blank. Cancel is never disabled here, not even while a send
// runs.
void CommentComposer::refresh()
{
    const bool blank = m_state->text().trimmed().isEmpty();
    const bool enabled = !blank && !m_state->busy();
    m_add->setEnabled(enabled);
    if (m_now)
        m_now->setEnabled(enabled);
    if (const std::optional<QString> &error = m_state->error())
        m_status->fail(*error);
    else
        m_status->clearError();
    m_spinner->setVisible(m_state->busy());
}
