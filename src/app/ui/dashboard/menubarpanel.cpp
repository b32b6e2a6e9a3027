/*
 * Builds the popup's widgets once and afterwards only refills them. The model's signals mark the
 * panel stale, and while it is visible a zero-interval timer folds a burst of them into one
 * rebuild; a hidden panel waits until popUp or present rebuilds it. A rebuild settles the tiles,
 * the list's height and rows, the footer and then the panel's size, so popUp has to do it before
 * it measures and places the panel. Showing the panel also starts a one-second clock that keeps
 * the footer's relative time current, and hiding stops it.
 */
#include "menubarpanel.h"

#include "appmodel.h"
#include "collapsedsections.h"
#include "lastupdate.h"
#include "palette.h"
#include "panellist.h"
#include "panelplacement.h"
#include "panelsections.h"
#include "popupplacement.h"
#include "relativetime.h"
#include "spinner.h"
#include "summarytiles.h"
#include "textstyle.h"
#include "windowsystem.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int panelWidth = 420;
constexpr double staleAfterSeconds = 20;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}

MenuBarPanel::MenuBarPanel(
    AppModel *model, OpenReviewWindow openReviewWindow, std::function<void()> openSettings, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_model(model)
    , m_openReviewWindow(std::move(openReviewWindow))
    , m_openSettings(std::move(openSettings))
{
    setFixedWidth(panelWidth);
    // Closing only hides the panel, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin keeps the children off the border that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_tilesHolder = new QWidget(this);
    auto *tilesLayout = new QVBoxLayout(m_tilesHolder);
    tilesLayout->setContentsMargins(12, 12, 12, 12);
    m_tiles = new SummaryTiles(m_tilesHolder);
    tilesLayout->addWidget(m_tiles);
    layout->addWidget(m_tilesHolder);
    layout->addWidget(divider(this));

    m_list = new PanelList(model,
        PanelList::Callbacks {
            [this](const PullRequest &pr) { open(pr); }, [this](const QString &title) { toggle(title); } },
        this);
    layout->addWidget(m_list);
    layout->addWidget(divider(this));

    auto *footer = new QWidget(this);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(12, 6, 12, 6);
    m_updated = new QLabel(footer);
    m_updated->setTextFormat(Qt::PlainText);
    m_updated->setFont(TextStyle::font(TextStyle::Style::caption));
    footerLayout->addWidget(m_updated);
    footerLayout->addStretch(1);
    m_spinner = new Spinner(12, footer);
    footerLayout->addWidget(m_spinner);
    // The height is fixed at 28 pixels so that the panel keeps its size when the spinner appears
    // or goes.
    footer->setFixedHeight(12 + 16);
    layout->addWidget(footer);

    m_rebuildTimer.setSingleShot(true);
    m_rebuildTimer.setInterval(0);
    connect(&m_rebuildTimer, &QTimer::timeout, this, &MenuBarPanel::rebuild);
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &MenuBarPanel::refreshFooter);

    // Every member listed is a signal (clazy cannot follow one held in a loop variable).
    for (auto changed : { &AppModel::dashboardChanged, &AppModel::errorChanged, &AppModel::pinnedStacksChanged,
             &AppModel::reviewStacksChanged, &AppModel::approvedStacksChanged, &AppModel::waitingStacksChanged,
             &AppModel::unassignedStacksChanged, &AppModel::myStacksChanged, &AppModel::approvedChanged,
             &AppModel::harnessChanged, &AppModel::linearIssuesChanged })
        connect(model, changed, this, &MenuBarPanel::scheduleRebuild);
    // These two signals change nothing but the footer, so they skip the full rebuild and its
    // resizing.
    connect(model, &AppModel::lastRefreshChanged, this, &MenuBarPanel::refreshFooter);
    connect(model, &AppModel::isRefreshingChanged, this, &MenuBarPanel::refreshFooter);
    connect(model->settings(), &AppSettings::menuCollapsedChanged, this, &MenuBarPanel::scheduleRebuild);

    auto *settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    connect(settings, &QShortcut::activated, this, [this] {
        // The popup goes first, since while shown it would hold the mouse and keyboard input that
        // the settings need.
        hide();
        if (m_openSettings)
            m_openSettings();
    });
}

QSet<QString> MenuBarPanel::collapsed() const
{
    return CollapsedSections::read(m_model->settings()->menuCollapsed());
}

// Only the setting is written here. The list follows through menuCollapsedChanged, which schedules
// a rebuild that reads the setting again.
void MenuBarPanel::toggle(const QString &title)
{
    m_model->settings()->setMenuCollapsed(CollapsedSections::toggled(m_model->settings()->menuCollapsed(), title));
}

void MenuBarPanel::open(const PullRequest &pr)
{
    hide();
    if (m_openReviewWindow)
        m_openReviewWindow(pr);
}

void MenuBarPanel::popUp(QRect iconGeometry, QWidget *owner)
{
    // The size is measured below, so pending changes have to be in the widgets first. present
    // repeats the check for callers that use it directly.
    if (m_stale || m_rebuildTimer.isActive())
        rebuild();
    const QPoint pointer = QCursor::pos();
    const QRect available = areaFor(iconGeometry.isEmpty() ? pointer : iconGeometry.center(), owner);
    // Where the room beside the icon is too low for the whole panel the list gives up the
    // difference.
    const int excess = sizeHint().height() - PanelPlacement::room(iconGeometry, pointer, available);
    // With a list of 400 pixels, an excess of 120 leaves 280. An excess of 350 would leave 50, so
    // the floor of 80 applies and the panel stays taller than the room.
    if (excess > 0) {
        m_list->setFixedHeight(std::max(80, m_list->height() - excess));
        // size() is passed to the placement next, so the panel has to shrink to the shorter list
        // now.
        adjustSize();
    }
    setGeometry(PanelPlacement::place(iconGeometry, pointer, size(), available));
    present();
}

QRect MenuBarPanel::areaFor(QPoint probe, QWidget *owner)
{
    QWidget *window = owner ? owner->window() : nullptr;
    const bool inWindow = window && window->isVisible();
    if (!WindowSystem::screenPositionsKnown()) {
        // Under Wayland a Qt::Popup is placed against its transient parent; without one Qt
        // guesses the focused window, or shows a toplevel that the compositor places anywhere.
        create();
        // The window handle exists only after create(). The parent is set on every opening, also
        // to null, so that an owner from an earlier opening does not stay attached.
        windowHandle()->setTransientParent(inWindow ? window->windowHandle() : nullptr);
        if (inWindow)
            return PopupPlacement::area(window);
    }
    // screenAt gives null for a point on no screen, so the primary screen stands in, and a fixed
    // rectangle where there is no screen at all.
    QScreen *screen = QGuiApplication::screenAt(probe);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Opened from inside the window (its menu, rather than a tray icon elsewhere on the
    // screen), the panel stays inside the window where the window is wide enough for it, as
    // it does under Wayland.
    if (inWindow) {
        // Only the part of the window on the screen counts: a window 1000 wide with 700 of it off
        // the screen shows 300, less than the panel's 420, so the screen's area is used. A probe
        // outside the window, as with a tray icon elsewhere, does the same.
        const QRect shown = QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) & available;
        if (shown.contains(probe) && shown.width() >= width())
            return shown;
    }
    return available;
}

void MenuBarPanel::present()
{
    if (m_stale || m_rebuildTimer.isActive())
        rebuild();
    show();
    raise();
    // Escape and the settings shortcut need the keyboard focus that activation asks for.
    activateWindow();
}

void MenuBarPanel::scheduleRebuild()
{
    m_stale = true;
    // A hidden panel rebuilds when it shows next.
    if (isVisible())
        m_rebuildTimer.start();
}

void MenuBarPanel::rebuild()
{
    // A direct call takes the place of the queued one, so the timer is stopped to avoid doing the
    // same work twice.
    m_rebuildTimer.stop();
    m_stale = false;
    const std::optional<Dashboard> &dashboard = m_model->dashboard();
    // Without a dashboard the hidden holder takes no room in the layout, while the list is still
    // rebuilt.
    m_tilesHolder->setVisible(dashboard.has_value());
    if (dashboard)
        m_tiles->set(*dashboard, int(m_model->reviewQueue().size()));
    const QSet<QString> titles = collapsed();
    // The height and the rows use the same set of titles so that they agree. This also gives back
    // any height that popUp took from the list.
    m_list->setFixedHeight(PanelSections::estimatedHeight(*m_model, titles));
    m_list->rebuild(titles);
    refreshFooter();
    // This comes last because the tiles' visibility and the list's height both feed the panel's
    // size hint.
    adjustSize();
}

void MenuBarPanel::refreshFooter()
{
    const std::optional<Date> &last = m_model->lastRefresh();
    // Under a failure the footer says when the dashboard was last brought up to date.
    if (m_model->error())
        m_updated->setText(LastUpdate::text(last, m_model->now()));
    else
        m_updated->setText(last ? QStringLiteral("Updated ") + RelativeTime::text(*last, m_model->now()) : QString());
    QPalette colours = m_updated->palette();
    colours.setColor(QPalette::WindowText, Palette::secondaryColor());
    m_updated->setPalette(colours);
    m_spinner->setVisible(m_model->isRefreshing());
}

void MenuBarPanel::refreshWhenStale()
{
    const std::optional<Date> &last = m_model->lastRefresh();
    // No refresh yet counts as stale. Data exactly 20 seconds old is still kept; at 21 seconds a
    // refresh is requested.
    if (!last || m_model->now().secondsSince(*last) > staleAfterSeconds)
        m_model->refresh();
}

// The age check sits here rather than in popUp so that it runs whichever way the panel is shown.
void MenuBarPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshWhenStale();
    m_clockTimer.start();
}

void MenuBarPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_clockTimer.stop();
}

void MenuBarPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarPanel::paintEvent(QPaintEvent *)
{
    // A panel of the window colour with a faint border.
    QPainter painter(this);
    painter.fillRect(rect(), Palette::windowBackground());
    painter.setPen(Palette::separator());
    // A one-pixel outline reaches one pixel past the rectangle's width and height. At a width of
    // 420 the right edge would fall on x = 420, outside the widget; the adjustment puts it on 419.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
