#include "settingswindow.h"

#include "generalsettings.h"
#include "palette.h"
#include "reviewergroupssettings.h"
#include "symbols.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(AppModel *model, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_general = new GeneralSettings(model, m_tabs);
    // The General tab grows with its rows; on a small screen it scrolls.
    auto *generalScroll = new QScrollArea(m_tabs);
    generalScroll->setWidget(m_general);
    generalScroll->setWidgetResizable(true);
    generalScroll->setFrameShape(QFrame::NoFrame);
    generalScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabs->addTab(
        generalScroll, Symbols::tinted(QStringLiteral("gearshape"), Palette::primary()), QStringLiteral("General"));
    m_reviewers = new ReviewerGroupsSettings(model, m_tabs);
    m_tabs->addTab(
        m_reviewers, Symbols::tinted(QStringLiteral("person.2"), Palette::primary()), QStringLiteral("Reviewers"));
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsWindow::fitToTab);
    // The tab grows and shrinks with its rows (the Linear key row, repository entries).
    m_general->installEventFilter(this);
    fitToTab();
}

void SettingsWindow::showAndRaise()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    const bool opening = !isVisible();
    fitToTab();
    if (opening)
        placeOnScreen();
    show();
    raise();
    activateWindow();
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_general && event->type() == QEvent::LayoutRequest && m_tabs->currentIndex() == 0)
        QMetaObject::invokeMethod(this, &SettingsWindow::fitToTab, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

QRect SettingsWindow::availableArea() const
{
    const QScreen *shown = QGuiApplication::screenAt(QCursor::pos());
    if (!shown)
        shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect(0, 0, 1280, 800);
}

void SettingsWindow::placeOnScreen()
{
    // Centred on the screen under the pointer, its frame inside the screen's free area.
    const QRect area = availableArea();
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(area.center());
    frame.moveTop(std::max(frame.top(), area.top()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    move(frame.topLeft());
}

void SettingsWindow::fitToTab()
{
    // Each tab sets the window's size: General 520 wide and as tall as its rows (within the
    // screen), Reviewers 680 by 460.
    const int bar = m_tabs->tabBar()->sizeHint().height();
    QSize size;
    if (m_tabs->currentIndex() == 0) {
        const int available = availableArea().height() - 80 - bar;
        // Wrapped captions are as tall as the tab's width makes them, not as their hint says.
        const int width = GeneralSettings::tabWidth;
        const int height
            = m_general->hasHeightForWidth() ? m_general->heightForWidth(width) : m_general->sizeHint().height();
        // Room for the scroll bar when the screen is too low for the whole tab.
        const int scrollBar = height > available ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        size = QSize(width + scrollBar, std::min(height, available));
    } else {
        size = m_reviewers->size();
    }
    setFixedSize(size.width(), size.height() + bar);
}
