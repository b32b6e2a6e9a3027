#pragma once

#include "pullrequest.h"

#include <QListView>
#include <QPersistentModelIndex>

class AppModel;
class DescriptionPrefetch;

// A list of pull-request rows over a list model: drawn by its delegate, scrolled by the
// pixel, the line under the pointer hovered (resting on a pull request's row prefetches its
// description), and a right-click opening the menu the list makes for that place. Its first
// rows are measured in batches, so that the first frame need not wait for every row's height.
class RowListView : public QListView
{
    Q_OBJECT

public:
    explicit RowListView(AppModel *model, QWidget *parent = nullptr);

    DescriptionPrefetch *prefetch() const { return m_prefetch; }
    // The line under the pointer; invalid when the pointer is elsewhere.
    QModelIndex hoveredIndex() const { return m_hovered; }

    // The menu the list shows for a right-click at `pos` (in viewport coordinates), owned by
    // the list and deleted when it closes; empty when it has nothing to offer. Public for tests.
    virtual QMenu *contextMenuAt(QPoint pos) = 0;

    // Shows the tooltip of a line at the help event's place, or hides the one shown when `tip`
    // is empty.
    static void showToolTip(const QHelpEvent *event, QWidget *view, const QString &tip);

protected:
    // The pull request a line shows, if any.
    virtual const PullRequest *pullRequestAt(const QModelIndex &index) const = 0;

    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void hover(const QModelIndex &index);

    DescriptionPrefetch *m_prefetch;
    QPersistentModelIndex m_hovered;
};
