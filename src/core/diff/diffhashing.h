#pragma once

#include <QHashFunctions>

#include <optional>

// Hashing of the diff records' optional fields: an optional value adds a presence marker and
// then its value.
namespace DiffHashing {

inline size_t hashOptional(const std::optional<qint64> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

}
