#pragma once

#include "pullrequest.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class PanelList;
class QLabel;
class Spinner;
class SummaryTiles;

// The dashboard panel that the tray icon opens: a 420-point frameless popup with the summary
// tiles, the six collapsible sections of pull requests and a footer with the time of the last
// refresh. Each time it shows it asks for a refresh when the data is more than 20 seconds old;
// a click on a row opens the review window on that pull request and closes the panel.
class MenuBarPanel : public QWidget
{
    Q_OBJECT

public:
    using OpenReviewWindow = std::function<void(std::optional<PullRequest>)>;

    MenuBarPanel(AppModel *model, OpenReviewWindow openReviewWindow, std::function<void()> openSettings,
        QWidget *parent = nullptr);

    // Opens the panel at the tray icon (under it, or over it for a panel at the bottom of the
    // screen); at the pointer when `iconGeometry` is empty. Under Wayland, where places on the
    // screen are not known, a shown `owner` (the review window) holds the panel instead: it
    // opens as that window's popup, inside it (see PopupPlacement). Opened from inside a shown
    // `owner` (its menu), the panel opens inside that window too where the window is wide enough.
    void popUp(QRect iconGeometry, QWidget *owner = nullptr);
    // Shows the panel where it is (or the tour and the tests place it).
    void present();

    // The collapsed section titles, as the settings' `menuCollapsed` holds them.
    QSet<QString> collapsed() const;
    // Collapses an expanded section, or expands a collapsed one, and stores the setting.
    void toggle(const QString &title);
    // Opens the review window on the pull request and closes the panel.
    void open(const PullRequest &pr);

    PanelList *list() const { return m_list; }
    SummaryTiles *tiles() const { return m_tiles; }
    QLabel *footerLabel() const { return m_updated; }
    Spinner *footerSpinner() const { return m_spinner; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Rebuilds what the model's state changed, once per turn of the event loop.
    void scheduleRebuild();
    void rebuild();
    void refreshFooter();
    void refreshWhenStale();
    // The area the panel opens inside (the screen's, or `owner`'s window's), made the popup of
    // that window under Wayland.
    QRect areaFor(QPoint probe, QWidget *owner);

    AppModel *m_model;
    OpenReviewWindow m_openReviewWindow;
    std::function<void()> m_openSettings;
    QWidget *m_tilesHolder;
    SummaryTiles *m_tiles;
    PanelList *m_list;
    QLabel *m_updated;
    Spinner *m_spinner;
    QTimer m_rebuildTimer;
    QTimer m_clockTimer;
    bool m_stale = true;
};
