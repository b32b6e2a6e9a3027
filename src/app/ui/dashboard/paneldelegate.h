#pragma once

#include "panelitem.h"

#include <QStyledItemDelegate>

class PanelList;

// Paints the dashboard panel's lines (the error, section headers, empty texts, stack headers
// and compact pull-request rows, a row highlighted while the pointer is over it) and answers
// the clicks on them: a header toggles its section, a row opens its pull request, a row's fix
// button hands the conflict to the agent, a stack's "Plan" link opens the artifact.
class PanelDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PanelDelegate(PanelList *list);

    // The part of a line an item takes (the line without the room above and below it, inset
    // at the sides); for a row, the rectangle that is highlighted and takes clicks.
    static QRect frameRect(const PanelItem &item, const QRect &line);
    // Where a row's label (the pull-request or stack-entry row) is drawn inside its line.
    static QRect labelRect(const PanelItem &item, const QRect &line);
    // The height of an item's line in a list of `width`.
    static int height(const PanelItem &item, int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    PanelList *m_list;
    // The key of the row whose fix button is pressed, until the release.
    QString m_fixPressed;
};
