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
    // "No Results for “query”" in `width` pixels of that font: a long query is cut short
    // inside the quotes, so that the closing quote stays.
    static QString noResultsTitle(const QString &query, const QFont &font, int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listSelectionChanged();
    void modelSelectionChanged();
    void applySelection();
    void updateOverlay();

    QPointer<AppModel> m_appModel;
    SidebarModel *m_model;
    SidebarList *m_list;
    QLineEdit *m_search;
    Spinner *m_spinner;
    EmptyState *m_noResults;
    QSet<QString> m_selected;
    bool m_applying = false;
};
