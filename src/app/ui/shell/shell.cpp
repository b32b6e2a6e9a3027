#include "shell.h"

#include "appmodel.h"
#include "palette.h"
#include "reviewwindow.h"
#include "symbols.h"
#include "trayimage.h"
#include "updateprompt.h"
#include "updater.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

namespace {

constexpr std::chrono::milliseconds trayPollInterval { 250 };

}

Shell::Shell(AppModel *model, Options options, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_options(std::move(options))
    , m_window(new ReviewWindow(model, m_options.detailPane))
    , m_trayMenu(new QMenu)
    , m_quit(new QAction(QStringLiteral("Quit Nimbrel"), this))
    , m_settings(new QAction(
          Symbols::tinted(QStringLiteral("gearshape"), Palette::primary()), QStringLiteral("Settings…"), this))
{
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_quit, &QAction::triggered, this, [] { QApplication::quit(); });
    m_settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(m_settings, &QAction::triggered, this, [this] {
        if (m_options.showSettings)
            m_options.showSettings();
    });
    // A tray takes the window's "Nimbrel" menu away, and a hidden menu's entries answer no
    // keys: the window answers these itself.
    m_window->addActions({ m_quit, m_settings });
    m_window->setAttribute(Qt::WA_QuitOnClose, true);
    m_window->holdDetailUntilFirstFrame();
    if (m_options.updater)
        new UpdatePrompt(m_options.updater.get(), this);
    TrayMenu::fill(m_trayMenu, trayActions(), this);
    m_trayPoll.setInterval(trayPollInterval);
    connect(&m_trayPoll, &QTimer::timeout, this, &Shell::lookForTray);
}

Shell::~Shell()
{
    delete m_tray;
    delete m_trayMenu;
    delete m_window;
}

AppModel *Shell::model() const
{
    return m_model;
}

TrayMenuActions Shell::trayActions()
{
    TrayMenuActions actions;
    actions.refresh = [this] {
        if (m_model)
            m_model->refresh();
    };
    actions.openReviewWindow = [this] {
        if (m_model)
            m_model->showReviewWindow(std::nullopt);
    };
    if (m_options.updater) {
        std::shared_ptr<Updater> updater = m_options.updater;
        actions.checkForUpdates = [updater] { updater->checkForUpdates(); };
    }
    actions.settings = m_settings;
    actions.quit = m_quit;
    return actions;
}

void Shell::start()
{
    // Until a tray shows up the window is the only way in: closing it quits.
    QApplication::setQuitOnLastWindowClosed(true);
    // The desktop is asked for a tray once the window's first frame is drawn, or at the first
    // poll should the window not be drawn by then: asking need not hold that frame up.
    connect(m_window, &ReviewWindow::firstFrameDrawn, this, &Shell::lookForTray, Qt::SingleShotConnection);
    m_trayPoll.start();
    m_window->show();
}

void Shell::presentReviewWindow(const QByteArray &activationToken)
{
    m_window->present(activationToken);
}

void Shell::lookForTray()
{
    if (m_tray)
        return;
    if (m_options.trayAvailable ? m_options.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayPoll.stop();
        useTray();
        return;
    }
    if (!m_windowMenuFilled) {
        // No tray (yet): the window carries the tray's entries.
        m_windowMenuFilled = true;
        QMenu *menu = m_window->applicationMenu();
        TrayMenu::fill(menu, trayActions(), this, false);
        // The dashboard panel that a tray click would open.
        auto *dashboard = new QAction(QStringLiteral("Show Dashboard"), menu);
        connect(dashboard, &QAction::triggered, this, [this, menu] {
            if (m_options.showDashboardPanel)
                m_options.showDashboardPanel(menuTitleOnScreen(menu));
        });
        menu->insertAction(menu->actions().value(0), dashboard);
        menu->menuAction()->setVisible(true);
    }
    if (++m_trayPolls * trayPollInterval >= m_options.trayWait)
        m_trayPoll.stop();
}

QRect Shell::menuTitleOnScreen(QMenu *menu) const
{
    // The panel opens under the menu's title in the menu bar, as it would under a tray icon;
    // where the bar is not drawn by the window (a global menu), the empty place means the pointer.
    const QMenuBar *bar = m_window->menuBar();
    const QRect title = bar->actionGeometry(menu->menuAction());
    if (!bar->isVisible() || bar->isNativeMenuBar() || title.isEmpty())
        return {};
    return { bar->mapToGlobal(title.topLeft()), title.size() };
}

void Shell::useTray()
{
    if (m_tray)
        return;
    m_tray = new QSystemTrayIcon;
    m_tray->setToolTip(QStringLiteral("Nimbrel"));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        if (m_options.showDashboardPanel) {
            // Some tray hosts do not tell where the icon is: the pointer is on it.
            const QRect icon = m_tray->geometry();
            m_options.showDashboardPanel(icon.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : icon);
        } else
            presentReviewWindow();
    });
    connect(m_model, &AppModel::dashboardChanged, this, &Shell::updateTrayIcon);
    connect(m_model, &AppModel::approvedChanged, this, &Shell::updateTrayIcon);
    updateTrayIcon();
    m_tray->show();
    QApplication::setQuitOnLastWindowClosed(false);
}

void Shell::updateTrayIcon()
{
    if (!m_tray || !m_model)
        return;
    const int count = int(m_model->reviewQueue().size());
    const QColor color = QApplication::palette().color(QPalette::WindowText);
    m_tray->setIcon(QIcon(QPixmap::fromImage(TrayImage::make(count, color, 2.0))));
    m_tray->setToolTip(count > 0 ? QStringLiteral("Nimbrel: ") + QString::number(count)
                + (count == 1 ? QStringLiteral(" pull request to review") : QStringLiteral(" pull requests to review"))
                                 : QStringLiteral("Nimbrel"));
}
