#pragma once

#include "prstack.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppModel;
class HoverRow;

// The scrolling list of the dashboard panel: the model's error, then the six sections with
// their headers, empty texts, stack headers and rows (or a spinner before the first
// dashboard). Headers, empty texts and the error are drawn; rows and stack headers are live
// widgets made only for the part of the list on screen, so a dashboard of any size opens and
// refreshes in about the same time.
class PanelList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Callbacks
    {
        // A click on the row of a pull request.
        std::function<void(const PullRequest &pr)> open;
        // A click on a section's header.
        std::function<void(const QString &title)> toggle;
    };

    // What one section shows, for tests and for the accessible description.
    struct SectionView
    {
        QString title;
        qsizetype count = 0;
        bool collapsed = false;
        // The empty text when it shows.
        std::optional<QString> emptyText;
    };

    PanelList(AppModel *model, Callbacks callbacks, QWidget *parent = nullptr);

    // Lays the list out anew from the model and the collapsed titles, unless it shows exactly
    // that already.
    void rebuild(const QSet<QString> &collapsed);

    QList<SectionView> sections() const;
    // The header of a shown section, in viewport coordinates; empty when not shown.
    QRect headerRect(const QString &title) const;
    // The rows on screen now, top to bottom, with the pull request each shows.
    QList<std::pair<HoverRow *, PullRequest>> liveRows() const;
    int contentHeight() const { return m_contentHeight; }
    bool showsSpinner() const;
    std::optional<QString> errorText() const { return m_error; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Kind { error, spinner, header, empty, stackHeader, row };
    struct Item
    {
        Kind kind;
        int top = 0;
        int height = 0;
        int section = -1;
        int stack = -1;
        int entry = -1;
        int padding = 0;
        // The space above the item (between sections).
        int gap = 0;
    };

    // Whether the list shows the model's sections with these collapsed titles already.
    bool showsAlready(const QSet<QString> &collapsed) const;
    void rebuildNow(const QSet<QString> &collapsed);
    void addSection(int index, const QList<PRStack> &stacks, bool collapsed);
    void addItem(Item item);
    // The item with its height: known from an earlier measurement, else estimated.
    Item estimated(Item item);
    QString heightKey(const Item &item) const;
    int measure(QWidget *widget, const Item &item) const;
    int rowWidth() const;
    // Sets every item's top from the heights and gaps, and the scroll range.
    void layOut();
    // One placement pass; true when a row made in it had another height than estimated.
    bool placeWidgetsOnce();
    int errorHeight() const;
    QWidget *makeWidget(const Item &item);
    const PRStack &stackOf(const Item &item) const;
    const PullRequest &prOf(const Item &item) const;
    // Makes the widgets of the items on screen, moves them, and drops the others.
    void placeWidgets();
    void dropWidgets();
    // Where a widget may be used again after a rebuild: the same kind of item in the same
    // section for the same stack entry.
    QString reuseKey(const Item &item) const;
    // Moves the live widgets into the pool before a rebuild.
    void poolWidgets();
    // A pooled widget for the item when it shows exactly the same stack.
    QWidget *takePooled(const Item &item);
    void dropPool();
    void updateScrollRange();
    QRect itemRect(const Item &item) const;
    void paintHeader(QPainter *painter, const Item &item) const;
    void paintEmpty(QPainter *painter, const Item &item) const;
    void paintError(QPainter *painter, const Item &item) const;

    AppModel *m_model;
    Callbacks m_callbacks;
    QSet<QString> m_collapsed;
    std::optional<QString> m_error;
    QList<QList<PRStack>> m_stacks; // per shown section
    QList<int> m_sectionIndex; // shown section to its place in PanelSections::all()
    QList<Item> m_items;
    int m_contentHeight = 0;
    int m_cursor = 0;
    int m_gap = 0;
    QHash<int, QWidget *> m_live;
    struct Pooled
    {
        QWidget *widget;
        PRStack stack;
    };
    QMultiHash<QString, Pooled> m_pool;
    QHash<QString, int> m_knownHeights; // heightKey to measured height
    QHash<int, int> m_sampleHeights; // kind and padding to a one-line row's height
};
