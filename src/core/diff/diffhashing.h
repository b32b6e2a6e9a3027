#pragma once

#include <QHashFunctions>
#include <QList>

#include <optional>

// Hashing of the diff records' optional and list fields: an optional value adds a presence
// marker and then its value, a list its length and then its elements in order.
namespace DiffHashing {

inline size_t hashOptional(const std::optional<qint64> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

template<class T>
size_t hashList(const QList<T> &list, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, list.size());
    for (const T &element : list)
        seed = combine(seed, element);
    return seed;
}

}
