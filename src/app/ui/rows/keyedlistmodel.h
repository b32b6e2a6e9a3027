#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <numeric>

// A flat list model of lines that each carry a `key`, unique in the list and stable across
// rebuilds, and compare with ==. A rebuild hands the whole fresh list to apply(), which brings
// the model there by removing, moving and inserting rows and by reporting changed rows (never
// by a reset), so selection, hover and scroll position survive a periodic refresh. Keys should
// be unique; a list with a repeated key is shown by a reset.
template<typename Item>
class KeyedListModel : public QAbstractListModel
{
public:
    // The lines, shared with the list just built: moving one is moving a pointer.
    using Items = QList<std::shared_ptr<const Item>>;

    using QAbstractListModel::QAbstractListModel;

    const Item &item(int row) const { return *m_items.at(row); }
    QList<Item> items() const
    {
        QList<Item> result;
        result.reserve(m_items.size());
        for (const auto &line : m_items)
            result.append(*line);
        return result;
    }
    // The row of the line with the key, or -1.
    int rowOfKey(const QString &key) const
    {
        for (int i = 0; i < m_items.size(); ++i) {
            if (item(i).key == key)
                return i;
        }
        return -1;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

protected:
    const Items &lines() const { return m_items; }

    // Makes the model show `fresh`.
    void apply(Items fresh)
    {
        QHash<QString, int> place;
        place.reserve(fresh.size());
        for (int i = 0; i < fresh.size(); ++i)
            place.insert(fresh.at(i)->key, i);
        const bool repeated = place.size() != fresh.size();
        if (repeated || m_repeated) {
            // Lines whose keys repeat (from ids a server made up), in the list shown or in the
            // fresh one, cannot be followed one by one: the list is shown anew instead.
            this->beginResetModel();
            m_items = std::move(fresh);
            m_repeated = repeated;
            this->endResetModel();
            return;
        }
        removeGone(place);
        moveStaying(place);
        insertAndUpdate(fresh);
    }

private:
    // Lines that went, bottom up, in runs.
    void removeGone(const QHash<QString, int> &place)
    {
        for (int end = int(m_items.size()) - 1; end >= 0;) {
            if (place.contains(item(end).key)) {
                --end;
                continue;
            }
            int start = end;
            while (start > 0 && !place.contains(item(start - 1).key))
                --start;
            this->beginRemoveRows({}, start, end);
            m_items.remove(start, end - start + 1);
            this->endRemoveRows();
            end = start - 1;
        }
    }

    // Lines that stay but changed places: one layout change that carries the selection along.
    void moveStaying(const QHash<QString, int> &place)
    {
        bool inOrder = true;
        for (int i = 1; i < m_items.size() && inOrder; ++i)
            inOrder = place.value(item(i - 1).key) < place.value(item(i).key);
        if (inOrder)
            return;
        Q_EMIT this->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<int> target(m_items.size());
        for (int i = 0; i < m_items.size(); ++i)
            target[i] = place.value(item(i).key);
        QList<int> order(m_items.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return target.at(a) < target.at(b); });
        QList<int> moved(m_items.size());
        Items reordered;
        reordered.reserve(m_items.size());
        for (int i = 0; i < order.size(); ++i) {
            moved[order.at(i)] = i;
            reordered.append(std::move(m_items[order.at(i)]));
        }
        m_items = std::move(reordered);
        const QModelIndexList from = this->persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &index : from)
            to.append(index.isValid() ? this->index(moved.at(index.row())) : QModelIndex());
        this->changePersistentIndexList(from, to);
        Q_EMIT this->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The staying lines are now in the fresh order: insert the new ones in runs, update the rest.
    void insertAndUpdate(Items &fresh)
    {
        int changedFrom = -1;
        const auto flushChanged = [&](int end) {
            if (changedFrom >= 0)
                Q_EMIT this->dataChanged(this->index(changedFrom), this->index(end - 1));
            changedFrom = -1;
        };
        for (int i = 0; i < fresh.size();) {
            if (i < m_items.size() && item(i).key == fresh.at(i)->key) {
                // A line kept from the last build is the same object.
                if (m_items.at(i) != fresh.at(i) && !(item(i) == *fresh.at(i))) {
                    m_items[i] = std::move(fresh[i]);
                    if (changedFrom < 0)
                        changedFrom = i;
                } else {
                    flushChanged(i);
                }
                ++i;
                continue;
            }
            flushChanged(i);
            int end = i;
            while (end < fresh.size() && (i >= m_items.size() || fresh.at(end)->key != item(i).key))
                ++end;
            this->beginInsertRows({}, i, end - 1);
            m_items.insert(i, end - i, nullptr);
            for (int k = i; k < end; ++k)
                m_items[k] = std::move(fresh[k]);
            this->endInsertRows();
            i = end;
        }
        flushChanged(int(m_items.size()));
    }

    Items m_items;
    // Whether a key repeats in m_items.
    bool m_repeated = false;
};
