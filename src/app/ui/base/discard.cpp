/*
 * Takes items from the front until none is left, so nested layouts are emptied by recursion.
 */
#include "discard.h"

#include <QLayout>
#include <QWidget>

namespace Discard {

void widget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void layoutItems(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        widget(item->widget());
        if (QLayout *inner = item->layout())
            layoutItems(inner);
        // An inner layout is this very item, so it has to be emptied before the delete.
        delete item;
    }
}

}
