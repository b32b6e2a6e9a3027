/*
 * Shows a pull request's description as a collapsible section with a rendered view and an inline
 * editor. Handlers change m_expanded, m_draft or m_previewing and call refresh(), which derives
 * visibility, stack pages, buttons and heights from them. A set m_draft means that editing is on,
 * while m_editing keeps the pull request as it was when editing began. Web pages are made on first
 * need, and a description whose page is missing or failed falls back to plain text. Previews
 * render in coroutines, whose results count only while m_previewGeneration is still the number
 * they started with.
 */
#include "prdescriptionview.h"

#include "actionstatus.h"
#include "appmodel.h"
#include "descriptionsummary.h"
#include "elidedlabel.h"
#include "error.h"
#include "labels.h"
#include "markdownpages.h"
#include "markdownpageview.h"
#include "palette.h"
#include "plaintext.h"
#include "spinner.h"
#include "symbols.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// A page that has reported no height yet gets this much, unless the maximum is lower.
constexpr int minimumPageHeight = 24;

QString previewFailure()
{
    return QStringLiteral("The preview could not be displayed.");
}

constexpr int editorHeight = 260;
// The rendered description's place in its stack.
constexpr int emptyIndex = 0;
// The indexes follow the order of the addWidget() calls in buildRendered() and, for the last one,
// buildPlainText(); both have to change together.
constexpr int spinnerIndex = 1;
constexpr int pageIndex = 2;
constexpr int plainIndex = 3;

// Waits for the render and hands `done` either the HTML or an empty optional with the failure's
// text. Parameters are taken by value so that they live in the coroutine's frame after the caller
// has returned. The view can be destroyed during the wait, so it is held in a QPointer and `done`
// is skipped when it is gone.
QCoro::Task<> renderPreviewTask(QPointer<PRDescriptionView> view, QCoro::Task<QString> render,
    std::function<void(PRDescriptionView *, std::optional<QString>, QString)> done)
{
    std::optional<QString> html;
    QString failure;
    try {
        html = co_await std::move(render);
    } catch (const Error &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (view)
        done(view, std::move(html), failure);
}

}

PRDescriptionView::PRDescriptionView(AppModel *model, PullRequest pr, PRDetail *detail, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_detail(detail)
{
    setObjectName(QStringLiteral("prDescription"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    m_content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    buildRendered();
    buildEditor();
    layout->addWidget(m_content);
    // Without a detail there is no HTML, and a body that is not blank stays on the spinner.
    if (detail)
        connect(detail, &PRDetail::descriptionHTMLChanged, this, &PRDescriptionView::refreshRendered);
    connect(model, &AppModel::dashboardChanged, this, [this] {
        // Only a changed body is taken over from the dashboard. The id is the same here, so
        // setPullRequest() keeps an open draft.
        if (const std::optional<PullRequest> fresh = m_model->pr(m_pr.id); fresh && fresh->body != m_pr.body)
            setPullRequest(*fresh, m_detail);
    });
    // Comes after all the build functions, since refresh() touches widgets from each of them.
    refresh();
    loadDescription();
}

void PRDescriptionView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    const QFont callout = TextStyle::font(TextStyle::Style::callout);

    m_toggle = new QToolButton(header);
    m_toggle->setObjectName(QStringLiteral("descriptionToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto *toggleRow = new QHBoxLayout(m_toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(6);
    m_chevron = new QLabel(m_toggle);
    m_chevron->setFixedWidth(10);
    auto *title = PlainText::label(QStringLiteral("Description"), m_toggle);
    title->setFont(TextStyle::font(TextStyle::Style::callout, QFont::DemiBold));
    m_summary = new ElidedLabel(QString(), m_toggle, Qt::ElideRight);
    m_summary->setObjectName(QStringLiteral("descriptionSummary"));
    m_summary->setFont(callout);
    // The width hint is ignored so that a long first line is elided and cannot widen the section.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The labels lie on top of the button; letting the mouse through makes a click on them toggle
    // the section too.
    for (QWidget *part :
        { static_cast<QWidget *>(m_chevron), static_cast<QWidget *>(title), static_cast<QWidget *>(m_summary) })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggleRow->addWidget(m_chevron);
    toggleRow->addWidget(title);
    toggleRow->addWidget(m_summary, 1);
    // A tool button takes its size hint from its text and icon, and this one has neither; the
    // layout inside does not count, so the height is set by hand.
    m_toggle->setMinimumHeight(title->sizeHint().height() + 2);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    row->addWidget(m_toggle, 1);

    m_edit = new QToolButton(header);
    m_edit->setObjectName(QStringLiteral("editDescription"));
    m_edit->setAutoRaise(true);
    m_edit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_edit->setText(QStringLiteral("Edit"));
    m_edit->setFont(callout);
    m_edit->setIcon(Symbols::tinted(QStringLiteral("pencil"), Palette::primary()));
    PlainText::setToolTip(m_edit, QStringLiteral("Edit the description on GitHub"));
    connect(m_edit, &QToolButton::clicked, this, &PRDescriptionView::startEditing);
    row->addWidget(m_edit);
    layout()->addWidget(header);
}

void PRDescriptionView::buildRendered()
{
    m_renderedStack = new QStackedWidget(m_content);
    m_empty = PlainText::label(QStringLiteral("No description provided."), m_renderedStack);
    QFont italic = TextStyle::font(TextStyle::Style::body);
    italic.setItalic(true);
    m_empty->setFont(italic);
    m_empty->setContentsMargins(32, 0, 32, 12);
    auto *spinnerBox = new QWidget(m_renderedStack);
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 12);
    m_renderedSpinner = new Spinner(16, spinnerBox);
    spinnerLayout->addWidget(m_renderedSpinner, 0, Qt::AlignCenter);
    m_renderedStack->addWidget(m_empty);
    m_renderedStack->addWidget(spinnerBox);
    // The page takes this place when it is first needed.
    m_renderedStack->addWidget(new QWidget(m_renderedStack));
    buildPlainText();
    m_content->layout()->addWidget(m_renderedStack);
}

// Makes the page on the first call and returns the same one afterwards. When none can be made, the
// placeholder stays in the stack, the result is null and the next call tries again.
MarkdownPageView *PRDescriptionView::renderedView()
{
    if (m_rendered)
        return m_rendered;
    m_rendered = MarkdownPages::make(m_renderedStack);
    if (!m_rendered)
        return nullptr;
    QWidget *page = m_rendered->widget();
    page->setObjectName(QStringLiteral("renderedDescription"));
    // A failure needs no flag of its own: refresh() asks the page through hasFailed() and switches
    // to plain text.
    m_rendered->observe(
        this,
        [this](double height) {
            m_height = height;
            applyHeights();
        },
        [this] { refresh(); });
    // Taking a widget out of the stack can move its current index, so the index is kept and set
    // again once the page has the placeholder's position. removeWidget() does not delete the
    // placeholder, so that is done by hand.
    const int shown = m_renderedStack->currentIndex();
    QWidget *stand = m_renderedStack->widget(pageIndex);
    m_renderedStack->removeWidget(stand);
    delete stand;
    m_renderedStack->insertWidget(pageIndex, page);
    m_renderedStack->setCurrentIndex(shown);
    page->setFixedHeight(renderedHeight());
    return m_rendered;
}

MarkdownPageView *PRDescriptionView::previewView()
{
    if (m_preview)
        return m_preview;
    m_preview = MarkdownPages::make(m_previewBox);
    if (!m_preview)
        return nullptr;
    QWidget *page = m_preview->widget();
    page->setObjectName(QStringLiteral("descriptionPreview"));
    m_previewBox->layout()->addWidget(page);
    // A failed preview is reported in the status row; unlike the description, it has no plain text
    // page to fall back to.
    m_preview->observe(
        this,
        [this](double height) {
            m_previewHeight = height;
            applyHeights();
        },
        [this] { m_status->fail(previewFailure()); });
    page->setVisible(m_previewHTML.has_value());
    page->setFixedHeight(shownHeight(m_previewHeight));
    return m_preview;
}

void PRDescriptionView::buildPlainText()
{
    m_plain = new QWidget(m_renderedStack);
    m_plain->setObjectName(QStringLiteral("plainDescription"));
    auto *layout = new QVBoxLayout(m_plain);
    layout->setContentsMargins(32, 0, 20, 12);
    layout->setSpacing(4);
    auto *note = Labels::tinted(
        PlainText::label(
            QStringLiteral("This description could not be formatted, so it is shown as plain text."), m_plain),
        Palette::secondary());
    note->setObjectName(QStringLiteral("plainDescriptionNote"));
    note->setFont(TextStyle::font(TextStyle::Style::caption));
    note->setWordWrap(true);
    m_plainText = new QPlainTextEdit(m_plain);
    m_plainText->setObjectName(QStringLiteral("plainDescriptionText"));
    m_plainText->setReadOnly(true);
    m_plainText->setFrameShape(QFrame::NoFrame);
    m_plainText->setFont(TextStyle::font(TextStyle::Style::body));
    m_plainText->viewport()->setAutoFillBackground(false);
    // The default margin would set the text in from the note above it.
    m_plainText->document()->setDocumentMargin(0);
    layout->addWidget(note);
    layout->addWidget(m_plainText);
    m_renderedStack->addWidget(m_plain);
}

void PRDescriptionView::buildEditor()
{
    m_editor = new QWidget(m_content);
    m_editor->setObjectName(QStringLiteral("descriptionEditor"));
    auto *layout = new QVBoxLayout(m_editor);
    layout->setContentsMargins(16, 0, 16, 12);
    layout->setSpacing(8);
    m_tabs = new QTabBar(m_editor);
    m_tabs->setObjectName(QStringLiteral("editorTabs"));
    m_tabs->addTab(QStringLiteral("Write"));
    m_tabs->addTab(QStringLiteral("Preview"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Hears the user's tab changes only: refresh() moves the tab with signals blocked.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { setPreviewing(index == 1); });
    layout->addWidget(m_tabs, 0, Qt::AlignLeft);

    m_editArea = new QStackedWidget(m_editor);
    m_editArea->setObjectName(QStringLiteral("editArea"));
    m_editArea->setStyleSheet(QStringLiteral("#editArea { border: 1px solid %1; border-radius: 6px; }")
                                  .arg(Palette::separator().name(QColor::HexArgb)));
    m_text = new QPlainTextEdit(m_editArea);
    m_text->setObjectName(QStringLiteral("descriptionText"));
    // A font sized in points reports a pixel size of -1; 13 is used then.
    m_text->setFont(TextStyle::fixed(TextStyle::font(TextStyle::Style::body).pixelSize() > 0
            ? TextStyle::font(TextStyle::Style::body).pixelSize()
            : 13));
    m_text->setFrameShape(QFrame::NoFrame);
    // Only an open draft follows the editor. The texts are compared because textChanged also comes
    // for formatting changes, which need no refresh.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_draft && *m_draft != m_text->toPlainText()) {
            m_draft = m_text->toPlainText();
            refresh();
        }
    });
    m_previewBox = new QWidget(m_editArea);
    auto *previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewSpinner = new Spinner(16, m_previewBox);
    m_previewSpinner->setMinimumHeight(80);
    previewLayout->addWidget(m_previewSpinner, 0, Qt::AlignCenter);
    m_editArea->addWidget(m_text);
    m_editArea->addWidget(m_previewBox);
    layout->addWidget(m_editArea);

    m_status = new ActionStatus(m_editor);
    layout->addWidget(m_status);
    // Save depends on whether an action is running, so each change of that state has to update the
    // buttons.
    connect(m_status, &ActionStatus::busyChanged, this, &PRDescriptionView::refresh);

    auto *buttons = new QHBoxLayout;
    auto *hint
        = Labels::tinted(PlainText::label(QStringLiteral("GitHub Flavored Markdown"), m_editor), Palette::secondary());
    hint->setFont(TextStyle::font(TextStyle::Style::caption));
    buttons->addWidget(hint);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_editor);
    cancel->setObjectName(QStringLiteral("cancelEdit"));
    // In a dialog, an auto-default button can be pressed by Return.
    cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Save"), m_editor);
    m_save->setObjectName(QStringLiteral("saveDescription"));
    m_save->setAutoDefault(false);
    m_save->setToolTip(PlainText::toolTip(QStringLiteral("Ctrl+Return")));
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &PRDescriptionView::cancelEditing);
    connect(m_save, &QPushButton::clicked, this, &PRDescriptionView::save);
    m_content->layout()->addWidget(m_editor);
}

void PRDescriptionView::setPullRequest(PullRequest pr, PRDetail *detail)
{
    // A different id drops the draft, the preview and the expansion. The same id with newer data
    // keeps them, so an update that arrives while the user types loses nothing; `detail` is not
    // looked at then.
    const bool another = pr.id != m_pr.id;
    if (another) {
        if (m_detail)
            disconnect(m_detail, nullptr, this, nullptr);
        m_detail = detail;
        if (detail)
            connect(detail, &PRDetail::descriptionHTMLChanged, this, &PRDescriptionView::refreshRendered);
        m_expanded = false;
        m_draft.reset();
        m_editing.reset();
        m_previewing = false;
        m_previewHTML.reset();
        // Makes a preview still rendering for the previous pull request stale, so its result is
        // dropped on arrival.
        ++m_previewGeneration;
        m_status->finish();
        m_status->clearError();
        m_height = 0;
    }
    m_pr = std::move(pr);
    refresh();
    loadDescription();
}

void PRDescriptionView::loadDescription()
{
    if (m_loadedOnce && m_loadedBody == m_pr.body)
        return;
    // Lets the first call through even when the body is empty, as m_loadedBody is before any load.
    m_loadedOnce = true;
    m_loadedBody = m_pr.body;
    m_model->loadDescription(m_pr);
}

void PRDescriptionView::setMaxHeight(int height)
{
    m_maxHeight = std::max(0, height);
    applyHeights();
}

// Rounds up, raises to the minimum and applies the maximum last, so that the maximum wins. With a
// maximum of 400, 120.2 gives 121, 3 gives 24 and 900 gives 400; with a maximum of 10 each of them
// gives 10.
int PRDescriptionView::shownHeight(double reported) const
{
    // Clamped while still a double: a page may report any height, also one no int holds.
    const double height = std::min(double(m_maxHeight), std::max(double(minimumPageHeight), std::ceil(reported)));
    return int(height);
}

int PRDescriptionView::renderedHeight() const
{
    return shownHeight(m_height);
}

bool PRDescriptionView::showsPlainText() const
{
    return m_renderedStack->currentIndex() == plainIndex;
}

void PRDescriptionView::applyHeights()
{
    if (m_rendered)
        m_rendered->widget()->setFixedHeight(renderedHeight());
    if (m_preview)
        m_preview->widget()->setFixedHeight(shownHeight(m_previewHeight));
    m_text->setFixedHeight(std::min(m_maxHeight, editorHeight));
    if (showsPlainText()) {
        // The text's wrapped height at the width it has (about, before the first layout).
        const QMargins margins = m_plain->layout()->contentsMargins();
        // A stack 600 wide leaves 600 - 32 - 20 - 24 = 524 for the text. The floor of 100 keeps
        // the width usable while the stack is still narrower than its margins.
        const int width = std::max(100, m_renderedStack->width() - margins.left() - margins.right() - 24);
        // The rectangle is tall enough never to limit the text, so only the width decides the
        // wrapping; half of the int range leaves room for sums on its edges.
        const QRect text = QFontMetrics(m_plainText->font())
                               .boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap,
                                   m_plainText->toPlainText());
        m_plainText->setFixedHeight(shownHeight(double(text.height()) + 2 * m_plainText->frameWidth() + 4));
    }
}

void PRDescriptionView::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refresh();
}

void PRDescriptionView::startEditing()
{
    m_draft = m_pr.body;
    // m_draft changes as the user types, while this copy stays. Preview, save and the test for
    // changes use it, so an update of m_pr in the meantime does not shift what is being edited.
    m_editing = m_pr;
    m_previewing = false;
    m_status->clearError();
    m_expanded = true;
    {
        // The editor turns CRLF line ends into LF. With signals on, textChanged would take that
        // for an edit, replace the draft and enable Save before a key is pressed.
        const QSignalBlocker block(m_text);
        m_text->setPlainText(m_pr.body);
    }
    refresh();
    // Comes after refresh(), which makes the editor visible.
    m_text->setFocus();
}

void PRDescriptionView::setDraftText(const QString &text)
{
    // Goes through the editor, whose textChanged handler copies the text into m_draft.
    if (m_draft)
        m_text->setPlainText(text);
}

void PRDescriptionView::setPreviewing(bool previewing)
{
    if (!m_draft || m_previewing == previewing)
        return;
    m_previewing = previewing;
    refresh();
    renderPreview();
}

void PRDescriptionView::renderPreview()
{
    // Counted up before the test, so that going back to Write also makes a render under way stale.
    // If Preview starts 5, Write makes it 6 and Preview again 7, a late result of 5 is dropped.
    const quint64 generation = ++m_previewGeneration;
    if (!m_previewing || !m_draft)
        return;
    // Without HTML refresh() shows the spinner and hides the old preview until the new one
    // arrives.
    m_previewHTML.reset();
    refresh();
    // The lambda captures nothing on purpose: captures would live in the lambda object, which is
    // gone at the end of this statement, while parameters are kept in the coroutine's frame.
    QCoro::Task<QString> render = [](AppModel *model, QString text, PullRequest pr) -> QCoro::Task<QString> {
        co_return co_await model->renderDescription(std::move(text), std::move(pr));
    }(m_model, *m_draft, m_editing.value_or(m_pr));
    // The returned task is not kept: a QCoro task starts at once and runs on without its handle.
    // The callback gets the view as an argument, after the check that it still exists.
    renderPreviewTask(
        this, std::move(render), [generation](PRDescriptionView *view, std::optional<QString> html, QString failure) {
            if (generation != view->m_previewGeneration)
                return;
            if (html) {
                // Set before previewView(), which shows or hides a newly made page by whether
                // there is HTML.
                view->m_previewHTML = std::move(html);
                if (MarkdownPageView *preview = view->previewView())
                    preview->setFragment(*view->m_previewHTML);
                else
                    view->m_status->fail(previewFailure());
            } else {
                view->m_status->fail(failure);
            }
            view->refresh();
        });
}

void PRDescriptionView::cancelEditing()
{
    m_draft.reset();
    m_editing.reset();
    m_previewing = false;
    // A render still under way would otherwise put its error in the status row after the editor
    // has closed.
    ++m_previewGeneration;
    m_status->clearError();
    refresh();
}

void PRDescriptionView::save()
{
    if (!m_draft || !m_editing || m_status->busy())
        return;
    // Copied, because the draft and m_editing can change or be reset while the save runs.
    const QString text = *m_draft;
    const PullRequest target = *m_editing;
    QPointer<PRDescriptionView> self(this);
    // Closes the editor only if the view still exists and still shows the pull request that was
    // saved; after a switch to another one, a draft begun there must stay.
    m_status->run(m_model->saveDescription(text, target), [self, id = target.id] {
        if (!self || self->m_pr.id != id)
            return;
        self->m_draft.reset();
        self->m_editing.reset();
        self->m_previewing = false;
        self->refresh();
    });
}

void PRDescriptionView::keyPressEvent(QKeyEvent *event)
{
    // Keys come here when the focused child has left them unhandled.
    if (m_draft && event->key() == Qt::Key_Escape) {
        cancelEditing();
        return;
    }
    // The keypad's Enter carries KeypadModifier as well, so Control is tested as a bit and not by
    // equality.
    if (m_draft && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier)) {
        // The key counts as handled even when Save is disabled, so it does not go on to the parent
        // widget.
        if (m_save->isEnabled())
            save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PRDescriptionView::refreshRendered()
{
    // The body is asked first: a blank one shows its note at once and waits for no HTML.
    const bool blank = m_pr.body.trimmed().isEmpty();
    const std::optional<QString> html = m_detail ? m_detail->descriptionHTML() : std::nullopt;
    if (blank) {
        m_renderedStack->setCurrentIndex(emptyIndex);
    } else if (!html) {
        m_renderedStack->setCurrentIndex(spinnerIndex);
    } else {
        // The page (and with it the web engine) is made when it first shows.
        MarkdownPageView *page = m_expanded && !m_draft ? renderedView() : m_rendered;
        if (page && m_expanded && !m_draft)
            page->setFragment(*html);
        // With a page, only a failure on this very HTML counts, so newer HTML gets its own try.
        // Without one, the lack means failure only if the page was just asked for, that is when
        // expanded and not editing; otherwise it has simply not been made yet.
        const bool failed = page ? page->hasFailed() && page->fragment() == *html : m_expanded && !m_draft;
        if (failed && m_plainText->toPlainText() != m_pr.body)
            m_plainText->setPlainText(m_pr.body);
        m_renderedStack->setCurrentIndex(failed ? plainIndex : pageIndex);
    }
    // The stack takes the height of the page shown, not of its tallest page.
    for (int i = 0; i < m_renderedStack->count(); ++i)
        m_renderedStack->widget(i)->setSizePolicy(QSizePolicy::Preferred,
            i == m_renderedStack->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_renderedStack->adjustSize();
}

void PRDescriptionView::refresh()
{
    const QColor tertiary = Palette::tertiary();
    m_chevron->setPixmap(Symbols::pixmap(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
        10, tertiary, devicePixelRatioF()));
    m_summary->setVisible(!m_expanded);
    const QString summary = DescriptionSummary::of(m_pr.body);
    m_summary->setText(summary);
    QPalette colors = m_summary->palette();
    colors.setColor(QPalette::WindowText, Palette::secondary());
    m_summary->setPalette(colors);
    m_edit->setVisible(!m_draft);

    m_content->setVisible(m_expanded);
    m_renderedStack->setVisible(m_expanded && !m_draft);
    m_editor->setVisible(m_expanded && m_draft.has_value());
    refreshRendered();
    if (m_draft) {
        // With signals on, moving the tab would call back into setPreviewing().
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_previewing ? 1 : 0);
        m_editArea->setCurrentIndex(m_previewing ? 1 : 0);
        m_previewSpinner->setVisible(!m_previewHTML);
        if (m_preview)
            m_preview->widget()->setVisible(m_previewHTML.has_value());
        // Compared with the copy editing began from, since m_pr may have a newer body by now.
        m_save->setEnabled(!m_status->busy() && *m_draft != (m_editing ? m_editing->body : m_pr.body));
    }
    // Comes last, because the plain text is measured only once refreshRendered() has put its page
    // in front.
    applyHeights();
}
