#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>

// Puts items into a saved order of ids. Items the saved order does not know come first,
// in their current order; the others follow by their best saved place.
namespace FocusOrder {

template<class Item, class Ids>
QList<Item> sort(const QList<Item> &items, const QStringList &savedOrder, Ids ids)
{
    if (savedOrder.isEmpty())
        return items;
    QHash<QString, qsizetype> place;
    place.reserve(savedOrder.size());
    for (qsizetype i = 0; i < savedOrder.size(); ++i) {
        if (!place.contains(savedOrder[i])) // an id saved twice keeps its first place
            place.insert(savedOrder[i], i);
    }
    QList<qsizetype> rank(items.size(), -1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (const QString &id : ids(items[i])) {
            const auto found = place.constFind(id);
            if (found != place.cend() && (rank[i] < 0 || *found < rank[i]))
                rank[i] = *found;
        }
    }
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return rank[a] < rank[b]; });
    QList<Item> out;
    out.reserve(items.size());
    for (qsizetype index : order)
        out.append(items[index]);
    return out;
}

}
