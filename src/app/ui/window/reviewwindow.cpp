#include "reviewwindow.h"

#include "activation.h"
#include "appmodel.h"
#include "columnsplitter.h"
#include "commandholdmonitor.h"
#include "emptystate.h"
#include "palette.h"
#include "plaintext.h"
#include "prshortcutmenu.h"
#include "shortcuthintspanel.h"
#include "sidebar.h"
#include "splitview.h"
#include "symbols.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The size the window asks for where the screen has room for it.
constexpr QSize wantedSize(1340, 860);

// Room for the window manager's title bar and borders, before the window has them.
constexpr QMargins unframed(8, 40, 8, 8);

// How long a desktop may take to give the window the focus before the window asks for
// attention instead.
constexpr std::chrono::milliseconds activationWait { 1000 };

// The window's own title; a shown pull request's pane names that one instead.
QString ownTitle()
{
    return QStringLiteral("Pull Requests");
}

// Stands in for the detail pane where the window is made without a pane factory (a test or a
// tool that builds the window alone): the pull request's title, centred.
QWidget *placeholderPane(const PullRequest &pr, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    auto *layout = new QVBoxLayout(pane);
    layout->addStretch();
    QLabel *title = PlainText::label(pr.title, pane);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    QLabel *name = PlainText::label(pr.repo + QStringLiteral(" #") + QString::number(pr.number), pane);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addStretch();
    return pane;
}

}

ReviewWindow::ReviewWindow(AppModel *model, DetailPaneFactory factory, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_factory(std::move(factory))
    , m_sidebar(new Sidebar(model))
    , m_detail(new QStackedWidget)
    , m_empty(new EmptyState)
    , m_paneHolder(new QWidget)
    , m_splitter(new ColumnSplitter(m_sidebar, m_detail))
    , m_splitView(new SplitView(m_splitter))
    , m_commandHold(new CommandHoldMonitor(this))
    , m_hints(nullptr)
    , m_attention(new QTimer(this))
{
    setWindowTitle(ownTitle());
    setObjectName(QStringLiteral("review"));
    resize(wantedSize);

    m_sidebar->setMinimumWidth(280);
    m_sidebar->setMaximumWidth(480);
    auto *paneLayout = new QVBoxLayout(m_paneHolder);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_detail->addWidget(m_empty);
    m_detail->addWidget(m_paneHolder);
    m_splitter->setSizes({ 340, 1000 });
    setCentralWidget(m_splitView);

    // The hints lie over the split view and take none of its space.
    m_hints = new ShortcutHintsPanel(model);
    m_splitView->setOverlay(m_hints);
    m_hints->hide();
    m_fade = new QGraphicsOpacityEffect(m_hints);
    m_fade->setOpacity(0);
    m_hints->setGraphicsEffect(m_fade);
    m_fading = new QPropertyAnimation(m_fade, "opacity", this);
    m_fading->setDuration(150);
    m_fading->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fading, &QPropertyAnimation::finished, this, [this] {
        if (!m_commandHold->showing())
            m_hints->hide();
    });
    connect(m_commandHold, &CommandHoldMonitor::showingChanged, this, &ReviewWindow::fadeHints);

    // Where the desktop does not give the window the focus (it is on another desktop, or the
    // start that asked for it passed no token), the taskbar shows that it asks for attention.
    m_attention->setSingleShot(true);
    m_attention->setInterval(activationWait);
    connect(m_attention, &QTimer::timeout, this, [this] {
        if (!isActiveWindow())
            QApplication::alert(this);
    });

    buildMenus();
    connect(model, &AppModel::selectionChanged, this, &ReviewWindow::updateDetail);
    connect(model, &AppModel::dashboardChanged, this, &ReviewWindow::updateDetail);
    connect(model, &AppModel::errorChanged, this, &ReviewWindow::updateDetail);
    updateDetail();
}

ReviewWindow::~ReviewWindow()
{
    // The children outlive this window's own part of the destruction: nothing of theirs may
    // reach it from here on. The monitor ends quietly.
    disconnect(m_fading, nullptr, this, nullptr);
    m_fading->stop();
    delete m_commandHold;
    m_commandHold = nullptr;
}

void ReviewWindow::fadeHints(bool showing)
{
    m_splitView->placeOverlay();
    m_fading->stop();
    m_fading->setStartValue(m_fade->opacity());
    m_fading->setEndValue(showing ? 1.0 : 0.0);
    if (showing)
        m_hints->show();
    m_fading->start();
}

void ReviewWindow::setDetailPaneFactory(DetailPaneFactory factory)
{
    m_factory = std::move(factory);
    m_shownID.reset();
    updateDetail();
}

void ReviewWindow::present(const QByteArray &activationToken)
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    Activation::request(this, activationToken);
    m_attention->start();
}

void ReviewWindow::buildMenus()
{
    m_appMenu = menuBar()->addMenu(QStringLiteral("Nimbrel"));
    m_appMenu->menuAction()->setVisible(false); // filled by the application when it has no tray
    m_viewMenu = menuBar()->addMenu(QStringLiteral("View"));
    QAction *refresh = m_viewMenu->addAction(
        Symbols::tinted(QStringLiteral("arrow.clockwise"), Palette::primary()), QStringLiteral("Refresh"));
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    AppModel *model = m_model;
    connect(refresh, &QAction::triggered, model, [model] { model->refresh(); });
    m_prMenu = menuBar()->addMenu(QStringLiteral("Pull Request"));
    PRShortcutMenu::add(m_prMenu, model);
}

void ReviewWindow::updateDetail()
{
    if (!m_model)
        return;
    const std::optional<PullRequest> pr = m_model->pr(m_model->selection());
    if (!pr) {
        if (m_pane) {
            m_pane->deleteLater();
            m_pane = nullptr;
        }
        m_shownID.reset();
        setWindowTitle(ownTitle());
        if (const auto &error = m_model->error())
            m_empty->set(QStringLiteral("exclamationmark.triangle"), QStringLiteral("Can't reach GitHub"), *error);
        else if (!m_model->dashboard())
            m_empty->set(QStringLiteral("arrow.triangle.pull"), QStringLiteral("Loading pull requests…"));
        else
            m_empty->set(QStringLiteral("arrow.triangle.pull"), QStringLiteral("Select a pull request"));
        m_detail->setCurrentWidget(m_empty);
        return;
    }
    if (m_holdDetail) {
        // The column stays blank for the one frame, rather than telling of no selection.
        m_detail->setCurrentWidget(m_paneHolder);
        return;
    }
    if (m_shownID != pr->id) {
        if (m_pane)
            m_pane->deleteLater();
        m_pane = m_factory ? m_factory(m_model, *pr, m_paneHolder) : placeholderPane(*pr, m_paneHolder);
        m_paneHolder->layout()->addWidget(m_pane);
        m_shownID = pr->id;
    }
    m_detail->setCurrentWidget(m_paneHolder);
}

void ReviewWindow::holdDetailUntilFirstFrame()
{
    m_holdDetail = true;
    // Whichever part of the window paints first, the frame is being drawn: the application's
    // filter sees it whatever the window shows.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ReviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_holdDetail && event->type() == QEvent::Paint && watched->isWidgetType()
        && (watched == this || isAncestorOf(static_cast<QWidget *>(watched)))) {
        m_holdDetail = false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            updateDetail();
            emit firstFrameDrawn();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void ReviewWindow::fitScreen()
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const QRect available = shownOn->availableGeometry();
    const QMargins known = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QMargins frame = known.isNull() ? unframed : known;
    resize(size().boundedTo(available.size().shrunkBy(frame)));
    if (m_placed)
        return;
    // The first time, centred in the available area: a window manager's own placement (a
    // cascade) may push a window this large under a panel. Later it shows where it was left.
    m_placed = true;
    QRect outer = QRect(QPoint(), size()).marginsAdded(frame);
    outer.moveCenter(available.center());
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size()));
}

void ReviewWindow::showEvent(QShowEvent *event)
{
    // The first size, and the size it comes back with, fit the screen's available area (a
    // laptop's screen less its panel) rather than reach under a panel or past the screen.
    if (!event->spontaneous())
        fitScreen();
    QMainWindow::showEvent(event);
    m_commandHold->start();
}

void ReviewWindow::hideEvent(QHideEvent *event)
{
    m_commandHold->stop();
    QMainWindow::hideEvent(event);
}

void ReviewWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QMainWindow::changeEvent(event);
}
