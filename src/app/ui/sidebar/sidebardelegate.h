#pragma once

#include "prrowpainter.h"
#include "sidebaritem.h"

#include <QHash>
#include <QStyledItemDelegate>

class SidebarList;

// Paints the sidebar's lines: section headers, group headers (with the drop highlight), stack
// headers and pull-request rows, and answers the clicks on their parts: the chevrons, the fix
// button and a stack's "Plan" link.
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SidebarDelegate(SidebarList *list);

    // The rectangle an item's content takes inside its line (insets and indentation applied).
    static QRect contentRect(const SidebarItem &item, const QRect &line);
    // Whether the point hits the fix button of a pull-request line.
    static bool hitsFixButton(const SidebarItem &item, const QRect &line, QPoint point);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    int height(const SidebarItem &item, int width) const;

    struct Measured
    {
        int width;
        SharedPRRowContent content;
        int height;
    };
    SidebarList *m_list;
    mutable QHash<QString, Measured> m_heights;
    mutable PRRowPainter::TextCache m_texts;
};
