/*
 * Builds the review cards shown in a diff: posted threads, drafts and the composer, each filling
 * its card's content() in its constructor. Threads and drafts are drawn once from the data passed
 * in and do not follow later changes to it. The composer is live: edits go into its ComposerState,
 * whose signals bring refresh() back to update the controls. User actions leave through callbacks,
 * any of which may be empty.
 */
#include "commentviews.h"

#include "linkbutton.h"

#include "commentbody.h"
#include "composerstate.h"
#include "controlstyle.h"
#include "devicepixels.h"
#include "links.h"
#include "palette.h"
#include "plaintext.h"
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

QLabel *secondaryLabel(const QString &text, TextStyle::Style style, QWidget *parent, bool semibold = false)
{
    QLabel *label = PlainText::label(text, parent);
    label->setFont(semibold ? TextStyle::font(style, QFont::DemiBold) : TextStyle::font(style));
    // Works on a copy of the label's palette and changes the text role only, so its other colours
    // stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::secondary());
    label->setPalette(palette);
    return label;
}

// The editor's rounded box: the text background inside a hairline border in the controls'
// outline colour (legible on a dark palette too), the editor padded within it. The editor draws neither frame nor
// background of its own, so nothing of it can cover the border at a fractional screen scale.
class EditorBox : public QWidget
{
public:
    EditorBox(QPlainTextEdit *editor, QWidget *parent)
        : QWidget(parent)
    {
        // Takes the editor over from the panel it was created on, so the two are destroyed
        // together.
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

// Gives thread and draft bodies the same font and link handling; the parent owns the result.
CommentBody *makeCommentBody(const QString &markdown, QWidget *parent)
{
    auto *body = new CommentBody(markdown, parent);
    body->setFont(TextStyle::font(TextStyle::Style::callout));
    // Strict parsing turns a malformed link into an invalid URL instead of a repaired one. The
    // body is also the connection's context, so the handler goes when it does.
    QObject::connect(body, &CommentBody::linkActivated, body,
        [](const QString &link) { Links::openWebLink(QUrl(link, QUrl::StrictMode)); });
    return body;
}

// Below an hour the elapsed seconds decide, above it the calendar dates. date() reads each time in
// its own zone, so both must be given in the same zone for the day count to be right. Divisions
// round down throughout.
QString relativeTime(const QDateTime &when, const QDateTime &now)
{
    const qint64 seconds = when.secsTo(now);
    const auto plural = [](qint64 n, const char *unit) {
        return QStringLiteral("%1 %2%3 ago")
            .arg(n)
            .arg(QLatin1String(unit))
            .arg(n == 1 ? QString() : QStringLiteral("s"));
    };
    // A time in the future gives a negative count and lands here too, so a clock that runs behind
    // shows no odd age.
    if (seconds < 60)
        return QStringLiteral("just now");
    // 119 seconds is still "1 minute ago"; 120 makes it "2 minutes ago".
    if (seconds < 3600)
        return plural(seconds / 60, "minute");
    // Dates are compared, not spans of 24 hours: from 23:00 to 01:00 is "yesterday" although two
    // hours passed, while 00:30 to 23:00 on one date is "22 hours ago".
    const qint64 days = when.date().daysTo(now.date());
    if (days < 1)
        return plural(seconds / 3600, "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return plural(days, "day");
    // 13 days gives "1 week ago" and 30 days "4 weeks ago".
    if (days < 31)
        return plural(days / 7, "week");
    // Months are taken as 30 days: 31 days gives "1 month ago", and 360 to 364 days give "12
    // months ago", as the year starts only at 365.
    if (days < 365)
        return plural(days / 30, "month");
    // Leap days are ignored: 729 days is still "1 year ago", 730 is "2 years ago".
    return plural(days / 365, "year");
}

CommentThreadView::CommentThreadView(
    const CommentThread &thread, int inset, std::function<void()> onReply, QWidget *parent)
    : CommentCard(inset, Qt::transparent, parent)
{
    // A thread without a line is still shown in full; the caption is all that sets it apart.
    if (!thread.line())
        content()->addWidget(secondaryLabel(QStringLiteral("Outdated"), TextStyle::Style::caption2, panel(), true));
    // One reading of the clock serves the whole thread, so two comments of the same age cannot
    // read differently. It is in UTC, which relativeTime() then needs of the creation times as
    // well.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ReviewComment &comment : thread.comments) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(3);
        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        QLabel *author = PlainText::label(comment.author, panel());
        author->setFont(TextStyle::font(TextStyle::Style::caption, QFont::DemiBold));
        header->addWidget(author);
        header->addWidget(
            secondaryLabel(relativeTime(comment.createdAt.toDateTime(), now), TextStyle::Style::caption, panel()));
        header->addStretch(1);
        stack->addLayout(header);
        stack->addWidget(makeCommentBody(comment.body, panel()));
        content()->addLayout(stack);
    }
    // The link follows the last comment, and stands alone under the caption if the thread has
    // none.
    auto *reply = new LinkButton(QStringLiteral("Reply"), panel());
    reply->setFont(TextStyle::font(TextStyle::Style::caption));
    connect(reply, &LinkButton::clicked, this, [onReply = std::move(onReply)] {
        if (onReply)
            onReply();
    });
    content()->addWidget(reply);
}

// The constructor copies what it shows out of the draft and takes over the callback, so the draft
// itself need not outlive the call.
DraftCommentView::DraftCommentView(
    const DraftComment &draft, int inset, std::function<void()> onDelete, QWidget *parent)
    : CommentCard(inset, Palette::withAlpha(Palette::yellow(), 0.08), parent)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    // The same yellow as the card but at 0.30 opacity against 0.08, so the badge stands out from
    // the panel behind it.
    header->addWidget(
        new CapsuleBadge(QStringLiteral("Pending"), Palette::withAlpha(Palette::yellow(), 0.30), panel()));
    if (draft.startLine)
        header->addWidget(secondaryLabel(QStringLiteral("Lines %1\u2013%2").arg(*draft.startLine).arg(draft.line),
            TextStyle::Style::caption, panel()));
    header->addStretch(1);
    auto *remove = new LinkButton(QStringLiteral("Delete"), panel());
    remove->setFont(TextStyle::font(TextStyle::Style::caption));
    connect(remove, &LinkButton::clicked, this, [onDelete = std::move(onDelete)] {
        if (onDelete)
            onDelete();
    });
    header->addWidget(remove);
    content()->addLayout(header);
    content()->addWidget(makeCommentBody(draft.body, panel()));
}

// The widgets are made first, then connected, then refreshed once. That order matters: the
// shortcuts need the buttons to exist, and refresh() touches the error label, the spinner and the
// buttons.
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
    m_editor->setPlainText(state->text());
    // setPlainText() puts the cursor at the start; moving it lets the user carry on after the text
    // already there.
    m_editor->moveCursor(QTextCursor::End);
    // Tab moves on towards the buttons instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    content()->addWidget(new EditorBox(m_editor, panel()));

    auto *buttons = new QHBoxLayout;
    m_error = PlainText::label(QString(), panel());
    m_error->setFont(TextStyle::font(TextStyle::Style::caption));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Palette::red());
    m_error->setPalette(red);
    // The label's own width is ignored, so a long error cannot widen the card; its stretch of 1
    // gives it the room the buttons leave.
    m_error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    buttons->addWidget(m_error, 1);
    // Hidden, the label takes no room, and this spacer then pushes the buttons to the right. With
    // a stretch of 0 it yields to the label when an error shows.
    buttons->addStretch(0);
    m_spinner = new Spinner(14, panel());
    buttons->addWidget(m_spinner);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    buttons->addWidget(m_cancel);
    if (!isReply) {
        m_now = new QPushButton(nowTitle, panel());
        buttons->addWidget(m_now);
    }
    m_add = new QPushButton(isReply ? QStringLiteral("Reply") : QStringLiteral("Add to review"), panel());
    m_add->setDefault(true);
    buttons->addWidget(m_add);
    content()->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    connect(m_add, &QPushButton::clicked, this, [this, onAdd] {
        // Repeats the rule refresh() sets on the button: no adding while the text is blank or a
        // send runs.
        if (m_add->isEnabled() && onAdd)
            onAdd();
    });
    if (m_now) {
        connect(m_now, &QPushButton::clicked, this, [onCommentNow] {
            if (onCommentNow)
                onCommentNow();
        });
    }
    auto *submit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    submit->setContext(Qt::WidgetWithChildrenShortcut);
    connect(submit, &QShortcut::activated, m_add, &QPushButton::click);
    auto *submitEnter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    submitEnter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(submitEnter, &QShortcut::activated, m_add, &QPushButton::click);
    // Escape presses Cancel only while focus is inside this composer, so another open one is not
    // closed with it.
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancel, &QShortcut::activated, m_cancel, &QPushButton::click);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_state->setText(m_editor->toPlainText()); });
    // Changes made to the state from elsewhere reach the editor here. Setting the text fires
    // textChanged in turn, but by then both sides match and the exchange ends.
    connect(state, &ComposerState::textChanged, this, [this] {
        if (m_editor->toPlainText() != m_state->text())
            m_editor->setPlainText(m_state->text());
        refresh();
    });
    connect(state, &ComposerState::errorChanged, this, &CommentComposer::refresh);
    connect(state, &ComposerState::busyChanged, this, &CommentComposer::refresh);
    refresh();
    // Focus is asked for a little later, and only if the editor is visible by then. Destroying the
    // editor cancels the call.
    QTimer::singleShot(50, m_editor, [editor = QPointer<QPlainTextEdit>(m_editor)] {
        if (editor && editor->isVisible())
            editor->setFocus(Qt::OtherFocusReason);
    });
}

// The text is trimmed only to test it; the state keeps it as typed. Both sending buttons share one
// condition, while Cancel stays usable during a send.
void CommentComposer::refresh()
{
    const bool blank = m_state->text().trimmed().isEmpty();
    const bool enabled = !blank && !m_state->busy();
    m_add->setEnabled(enabled);
    if (m_now)
        m_now->setEnabled(enabled);
    PlainText::set(m_error, m_state->error().value_or(QString()));
    // The label shows whenever an error is present, whatever its text; without one it is emptied
    // and hidden.
    m_error->setVisible(m_state->error().has_value());
    m_spinner->setVisible(m_state->busy());
}
