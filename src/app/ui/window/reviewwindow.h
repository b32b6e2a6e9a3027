#pragma once

#include "detailpanefactory.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class AppModel;
class ColumnSplitter;
class CommandHoldMonitor;
class EmptyState;
class QGraphicsOpacityEffect;
class QMenu;
class QPropertyAnimation;
class QStackedWidget;
class QTimer;
class ShortcutHintsPanel;
class Sidebar;
class SplitView;

// The review window "Pull Requests": the sidebar beside the detail column, which shows the
// selected pull request's detail pane or an empty state; the View menu's Refresh and the
// "Pull Request" menu; the shortcut hints while Ctrl is held.
class ReviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The detail column shows the pane `factory` makes for the selected pull request (a
    // placeholder without one).
    explicit ReviewWindow(AppModel *model, DetailPaneFactory factory = {}, QWidget *parent = nullptr);
    ~ReviewWindow() override;

    void setDetailPaneFactory(DetailPaneFactory factory);
    // Makes the selected pull request's pane only once the window's first frame has painted, so
    // that a start shows the cached rows without waiting for it; firstFrameDrawn tells when.
    void holdDetailUntilFirstFrame();
    // Shows, raises and activates the window; with the activation token of the start that asked
    // for it, if any. Where the desktop does not let it take the focus, the window asks for
    // attention.
    void present(const QByteArray &activationToken = {});

    Sidebar *sidebar() const { return m_sidebar; }
    // The sidebar beside the detail column.
    ColumnSplitter *splitter() const { return m_splitter; }
    // The split view: the splitter with the hints over it.
    SplitView *splitView() const { return m_splitView; }
    CommandHoldMonitor *commandHold() const { return m_commandHold; }
    ShortcutHintsPanel *hints() const { return m_hints; }
    // The detail column's empty state, and the pane on show (when a pull request is shown).
    EmptyState *emptyState() const { return m_empty; }
    QWidget *detailPane() const { return m_pane; }
    const std::optional<QString> &shownID() const { return m_shownID; }
    // The menu that takes the application's own entries ("Nimbrel"), and the View menu.
    QMenu *applicationMenu() const { return m_appMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *pullRequestMenu() const { return m_prMenu; }

signals:
    // After the first frame of a window whose detail was held (holdDetailUntilFirstFrame).
    void firstFrameDrawn();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    // Makes the window no larger than its screen's available area, its frame included, and
    // places it inside that area the first time.
    void fitScreen();
    void updateDetail();
    void fadeHints(bool showing);

    QPointer<AppModel> m_model;
    DetailPaneFactory m_factory;
    Sidebar *m_sidebar;
    QStackedWidget *m_detail;
    EmptyState *m_empty;
    QWidget *m_paneHolder;
    ColumnSplitter *m_splitter;
    SplitView *m_splitView;
    QWidget *m_pane = nullptr;
    std::optional<QString> m_shownID;
    bool m_holdDetail = false;
    // Whether the window was placed on its screen (at its first show).
    bool m_placed = false;
    CommandHoldMonitor *m_commandHold;
    ShortcutHintsPanel *m_hints;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QPropertyAnimation *m_fading = nullptr;
    QTimer *m_attention;
    QMenu *m_appMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_prMenu = nullptr;
};
