#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class AppModel;
class QFont;
class EmptyState;
class QLineEdit;
class SidebarList;
class SidebarModel;
class RefreshErrorBanner;
class Spinner;

// The review window's sidebar: the search field over the list of sections. The list's
// selection is kept as a set of pull-request ids across rebuilds; selecting exactly one makes
// it the model's selection, and a selection made elsewhere selects that pull request here.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    explicit Sidebar(AppModel *model, QWidget *parent = nullptr);

    SidebarModel *sidebarModel() const { return m_model; }
    SidebarList *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    const QSet<QString> &selected() const { return m_selected; }
    // Selects the rows of these pull requests (the user's selection, as if clicked).
    void select(const QSet<QString> &ids);
    EmptyState *noResultsView() const { return m_noResults; }
    // Shows while the model refreshes the dashboard it shows.
    Spinner *refreshIndicator() const { return m_refreshing; }
    RefreshErrorBanner *refreshErrorBanner() const { return m_banner; }
    // "No Results for “query”" for a heading `width` pixels wide in that font, which wraps: the
    // quoted query keeps to one line (its spaces do not break), and one wider than a line is cut
    // short inside the quotes, so that the closing quote stays.
    static QString noResultsTitle(const QString &query, const QFont &font, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listSelectionChanged();
    void modelSelectionChanged();
    void applySelection();
    void updateOverlay();
    void placeOverlays();
    void followBanner();
    void holdBannerPlace(bool held);

    QPointer<AppModel> m_appModel;
    SidebarModel *m_model;
    SidebarList *m_list;
    QLineEdit *m_search;
    Spinner *m_spinner;
    EmptyState *m_noResults;
    Spinner *m_refreshing;
    QWidget *m_bannerPlace;
    RefreshErrorBanner *m_banner;
    bool m_pointerOverList = false;
    QSet<QString> m_selected;
    bool m_applying = false;
};
