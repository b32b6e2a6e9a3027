/*
 * Shows one pull request: toolbar and header on top, the file list beside the description and
 * diff, and a banner for an agent run floating above them. Signals from the model and the detail
 * lead to refresh methods, which read the current state again and push it into the child widgets.
 * User actions travel the other way, through closures handed to the diff. The pane works on its
 * own copy of the pull request, which it replaces when the dashboard changes, and a new head
 * commit starts another load.
 */
#include "prdetailview.h"

#include "appmodel.h"
#include "devicepixels.h"
#include "diffpane.h"
#include "discard.h"
#include "emptystate.h"
#include "filelistview.h"
#include "links.h"
#include "palette.h"
#include "plaintext.h"
#include "spinner.h"
#include "symbols.h"
#include "textstyle.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A separator one point high. It fills all the device pixels its area covers, so that at a
// fractional screen scale it meets the lines drawn at the edges of its neighbours without a gap.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DevicePixels::fill(painter, rect(), Palette::separator());
    }
};

QWidget *divider(QWidget *parent)
{
    return new Divider(parent);
}

} // namespace

// Builds the widgets, then connects, then runs each refresh once, because signals report only
// later changes. startLoad() comes last, so that whatever it reports straight away finds both
// widgets and connections in place.
PRDetailView::PRDetailView(AppModel *model, PullRequest pr, DetailParts parts, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_parts(parts.orPlaceholders())
    , m_detail(model->detail(m_pr))
{
    setWindowTitle(title() + QStringLiteral(" \u2014 ") + m_pr.author);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toolbar strip: Open on GitHub, [spacer, merge], review.
    m_toolbar = new QWidget(this);
    auto *toolbar = new QHBoxLayout(m_toolbar);
    toolbar->setContentsMargins(12, 6, 12, 6);
    toolbar->setSpacing(8);
    toolbar->addStretch(1);
    m_open = new QToolButton(m_toolbar);
    m_open->setText(QStringLiteral("Open on GitHub"));
    m_open->setToolTip(QStringLiteral("Open on GitHub"));
    m_open->setIcon(Symbols::tinted(QStringLiteral("arrow.up.right"), Palette::primary()));
    m_open->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_open->setAutoRaise(true);
    // The address is read from m_pr at the click, so it follows later copies of the pull request.
    connect(m_open, &QToolButton::clicked, this, [this] { Links::openWebLink(m_pr.url); });
    toolbar->addWidget(m_open);
    m_mergeSpacer = new QWidget(m_toolbar);
    m_mergeSpacer->setFixedWidth(12);
    toolbar->addWidget(m_mergeSpacer);
    m_merge = m_parts.mergeButton(m_model, m_pr, m_toolbar);
    toolbar->addWidget(m_merge);
    m_review = m_parts.reviewButton(m_model, m_pr, m_detail, m_toolbar);
    toolbar->addWidget(m_review);
    layout->addWidget(m_toolbar);

    m_header = m_parts.header(m_model, m_pr, m_detail, this);
    layout->addWidget(m_header);
    layout->addWidget(divider(this));

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    // The callback uses m_diff, which is created further down. That works because it runs only
    // when a file is picked, and the list has no files before the first refreshDiff().
    m_files = new FileListView(
        [this](int file) {
            m_scrollRequest = ScrollRequest::toFile(file);
            m_diff->applyScrollRequest(m_scrollRequest);
        },
        m_splitter);
    m_files->setMinimumWidth(170);
    m_files->setMaximumWidth(320);
    m_splitter->addWidget(m_files);

    m_rightColumn = new QWidget(m_splitter);
    m_rightColumn->setMinimumWidth(420);
    // The description's limit depends on this column's height, which can change without the pane
    // being resized, for instance when the header grows. The pane's own resizeEvent() would miss
    // that.
    m_rightColumn->installEventFilter(this);
    auto *right = new QVBoxLayout(m_rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_description = m_parts.description(m_model, m_pr, m_detail, m_rightColumn);
    right->addWidget(m_description.widget);
    right->addWidget(divider(m_rightColumn));
    auto *diffArea = new QWidget(m_rightColumn);
    // The diff, the loading line and the error share one cell: the diff fills it, and the other
    // two lie centred over it because they are created later.
    auto *grid = new QGridLayout(diffArea);
    grid->setContentsMargins(0, 0, 0, 0);
    m_diff = new DiffPane(diffArea);
    grid->addWidget(m_diff, 0, 0);
    m_loading = new QWidget(diffArea);
    auto *loading = new QHBoxLayout(m_loading);
    loading->addWidget(new Spinner(16, m_loading));
    QLabel *loadingLabel = PlainText::label(QStringLiteral("Loading diff\u2026"), m_loading);
    loadingLabel->setFont(TextStyle::font(TextStyle::Style::callout));
    loading->addWidget(loadingLabel);
    grid->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    m_error = new EmptyState(diffArea);
    grid->addWidget(m_error, 0, 0, Qt::AlignCenter);
    right->addWidget(diffArea, 1);
    m_splitter->addWidget(m_rightColumn);
    // Extra width goes to the diff's column; the file list keeps its width when the pane grows.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({ 230, 800 });
    layout->addWidget(m_splitter, 1);

    if (m_detail) {
        // The detail counts its viewers, so this call has to be matched by the one removeViewer()
        // in the destructor.
        m_detail->addViewer();
        connect(m_detail, &PRDetail::diffVersionChanged, this, &PRDetailView::refreshDiff);
        connect(m_detail, &PRDetail::filesChanged, this, &PRDetailView::refreshDiff);
        connect(m_detail, &PRDetail::threadsChanged, this, &PRDetailView::refreshDiff);
        connect(m_detail, &PRDetail::draftsChanged, this, &PRDetailView::refreshDiff);
        connect(m_detail, &PRDetail::loadingChanged, this, &PRDetailView::refreshState);
        connect(m_detail, &PRDetail::errorChanged, this, &PRDetailView::refreshState);
        // filesChanged is connected twice. Slots run in the order they were connected, so the diff
        // has the new files before the loading line or error over it is updated.
        connect(m_detail, &PRDetail::filesChanged, this, &PRDetailView::refreshState);
    }
    connect(m_model, &AppModel::dashboardChanged, this, &PRDetailView::dashboardChanged);
    connect(m_model, &AppModel::harnessChanged, this, &PRDetailView::refreshActions);
    connect(m_model->settings(), &AppSettings::commentDestinationChanged, this, &PRDetailView::refreshActions);
    connect(m_model, &AppModel::agentRunChanged, this, &PRDetailView::refreshBanner);

    refreshActions();
    refreshDiff();
    refreshState();
    refreshToolbar();
    refreshBanner();
    applyDescriptionLimit();
    startLoad();
}

PRDetailView::~PRDetailView()
{
    // Another view of the same pull request may still wait for the load.
    if (m_detail)
        m_detail->removeViewer();
}

QString PRDetailView::title() const
{
    return m_pr.name() + QStringLiteral(" #") + QString::number(m_pr.number);
}

bool PRDetailView::viewerIsAuthor() const
{
    // Until there is a dashboard the viewer is unknown and the answer is false, which keeps the
    // merge button hidden.
    return m_model->dashboard() && m_model->dashboard()->viewer == m_pr.author;
}

bool PRDetailView::commentsGoToAgent() const
{
    return m_model->commentsGoToAgent(m_pr, m_model->settings()->commentDestination());
}

// The closures hold copies of the pull request and of the comment destination as they are now.
// They do not follow later changes, so refreshActions() has to build a new set whenever one of
// these or the harness changes.
DiffActions PRDetailView::actions()
{
    DiffActions actions;
    // One value decides both the button's title and what commentNow does, so the two cannot
    // disagree within a set of actions.
    const bool toAgent = commentsGoToAgent();
    actions.commentNowTitle = toAgent ? QStringLiteral("Send to %1 now").arg(Harnesses::name(m_model->harness()))
                                      : QStringLiteral("Comment now");
    // The diff may call these closures after the detail is gone; the guarded pointer then turns
    // them into no-ops, and keptComposer gives nothing.
    const QPointer<PRDetail> detail = m_detail;
    actions.addDraft = [detail](const DraftComment &draft) {
        if (detail)
            detail->addDraft(draft);
    };
    actions.deleteDraft = [detail](const QUuid &id) {
        if (detail)
            detail->deleteDraft(id);
    };
    // The model is captured as a plain pointer, so it has to outlive the actions.
    AppModel *model = m_model;
    const PullRequest pr = m_pr;
    actions.commentNow = [model, pr, toAgent](DraftComment draft) {
        return toAgent ? model->sendCommentToAgent(std::move(draft), pr) : model->postComment(std::move(draft), pr);
    };
    actions.reply = [model, pr](qint64 id, QString body) { return model->postReply(std::move(body), id, pr); };
    actions.keepComposer = [detail](const std::optional<OpenComposer> &composer) {
        if (detail)
            detail->setOpenComposer(composer);
    };
    actions.keptComposer = [detail] { return detail ? detail->openComposer() : std::nullopt; };
    return actions;
}

void PRDetailView::startLoad()
{
    // This records the commit that was asked for, not one that has arrived. A dashboard change
    // during the load, or after a failed one, therefore does not start another for the same
    // commit.
    m_loadedSha = m_pr.headSha;
    m_model->loadDetail(m_pr, false);
}

void PRDetailView::refreshDiff()
{
    if (!m_detail)
        return;
    m_diff->showDiff(m_detail->files(), m_detail->diffVersion(), m_detail->threads(), m_detail->drafts());
    // The list and the diff get the same files in the same order, since a picked index is used to
    // scroll the diff.
    m_files->setFiles(m_detail->files(), m_detail->threads(), m_detail->drafts());
}

void PRDetailView::refreshState()
{
    // Loading and error are shown only while there are no files: a reload, even a failed one,
    // leaves the diff already on screen uncovered. While loading, an earlier error stays hidden.
    const bool empty = !m_detail || m_detail->files().isEmpty();
    const bool loading = m_detail && m_detail->loading() && empty;
    const bool failed = !loading && m_detail && m_detail->error() && empty;
    m_loading->setVisible(loading);
    if (failed)
        m_error->set(
            QStringLiteral("exclamationmark.triangle"), QStringLiteral("Couldn't load the diff"), *m_detail->error());
    m_error->setVisible(failed);
}

void PRDetailView::refreshActions()
{
    m_diff->setActions(actions());
}

void PRDetailView::refreshToolbar()
{
    const bool own = viewerIsAuthor();
    m_mergeSpacer->setVisible(own);
    m_merge->setVisible(own);
}

void PRDetailView::dashboardChanged()
{
    // If the model no longer has this pull request, the pane goes on with its last copy.
    if (const std::optional<PullRequest> fresh = m_model->pr(m_pr.id))
        m_pr = *fresh;
    // Both refreshes read m_pr, so they have to follow its replacement.
    refreshToolbar();
    refreshActions();
    if (m_pr.headSha != m_loadedSha)
        startLoad();
}

void PRDetailView::refreshBanner()
{
    const std::optional<AgentRun> &run = m_model->agentRun();
    const bool ours = run && run->prID == m_pr.id;
    const QString id = ours ? run->id.toString() : QString();
    // The same run keeps its banner, so further changes to it do not restart the animation. With
    // no run for this pull request, the id is empty: if a banner is still up, the code goes on and
    // removes it, otherwise there is nothing to do.
    if (id == m_bannerRun && (ours || !m_banner))
        return;
    m_bannerRun = id;
    Discard::widget(m_banner);
    m_banner = nullptr;
    if (!ours)
        return;
    AppModel *model = m_model;
    // Dismissing only clears the run in the model; the banner itself is removed when
    // agentRunChanged leads back here.
    m_banner = m_parts.runBanner(
        m_model, *run, [model] { model->setAgentRun(std::nullopt); }, this);
    // The banner is in no layout, so it is placed by hand. This has to happen before its position
    // is read as the slide's target.
    placeBanner();
    m_banner->raise();
    m_banner->show();
    // The banner comes in from the bottom edge while it fades in.
    const QPoint target = m_banner->pos();
    auto *slide = new QPropertyAnimation(m_banner, "pos", m_banner);
    m_bannerSlide = slide;
    slide->setDuration(350);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // The slide starts with the banner's top at the pane's lower edge, where the pane clips it
    // entirely.
    slide->setStartValue(QPoint(target.x(), height()));
    slide->setEndValue(target);
    auto *opacity = new QGraphicsOpacityEffect(m_banner);
    m_banner->setGraphicsEffect(opacity);
    auto *fade = new QPropertyAnimation(opacity, "opacity", m_banner);
    fade->setDuration(350);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // An opacity effect makes Qt draw the widget through an offscreen image, so it is removed once
    // the banner is fully opaque.
    connect(fade, &QPropertyAnimation::finished, m_banner, [banner = QPointer<QWidget>(m_banner)] {
        if (banner)
            banner->setGraphicsEffect(nullptr);
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PRDetailView::placeBanner()
{
    if (!m_banner)
        return;
    // A slide towards a place the pane's new size has moved would leave the banner there.
    if (m_bannerSlide)
        m_bannerSlide->stop();
    m_banner->setGeometry(bannerGeometry(rect(), *m_banner));
}

QRect PRDetailView::bannerGeometry(const QRect &pane, const QWidget &banner)
{
    // Centred at the bottom, 20 from the bottom edge: as wide as it asks to be, at most its
    // maximum width, and at least 24 away from the left and right edges.
    const int available = std::max(0, pane.width() - 2 * 24);
    // A banner without a usable width hint takes all the available width.
    const int wanted = banner.sizeHint().width() > 0 ? banner.sizeHint().width() : available;
    const int width = std::min({ available, wanted, banner.maximumWidth() });
    // The width is settled first, because the height of wrapped text depends on it.
    const int height = std::max(
        banner.hasHeightForWidth() ? banner.heightForWidth(width) : banner.sizeHint().height(), banner.minimumHeight());
    // bottom() of a QRect is the last row inside it, hence the + 1. In a pane of 1000 by 700 at
    // the origin, a banner wanting 600 with a maximum of 560 and a height of 60 gets width 560,
    // left 220 and top 620.
    return { pane.left() + (pane.width() - width) / 2, pane.bottom() + 1 - 20 - height, width, height };
}

void PRDetailView::applyDescriptionLimit()
{
    // Before the pane is visible the column's height means little, so 800 stands in for it;
    // resizes of the column then bring the real value.
    const int limit = descriptionLimit(m_rightColumn->height() > 0 && isVisible() ? m_rightColumn->height() : 800);
    if (m_description.setMaxHeight)
        m_description.setMaxHeight(limit);
    else
        m_description.widget->setMaximumHeight(limit);
}

void PRDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Inside another window, the pane passes its title on to that window when shown.
    if (window() != this)
        window()->setWindowTitle(windowTitle());
}

void PRDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBanner();
}

bool PRDetailView::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class's answer is returned, so the column still handles
    // its resize.
    if (watched == m_rightColumn && event->type() == QEvent::Resize)
        applyDescriptionLimit();
    return QWidget::eventFilter(watched, event);
}
