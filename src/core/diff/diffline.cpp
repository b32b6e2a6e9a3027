/*
 * Chains the seed through the same four fields that equality compares, absent numbers included.
 */
#include "diffline.h"

#include "diffhashing.h"

size_t qHash(const DiffLine &line, size_t seed)
{
    seed = qHash(rawValue(line.kind), seed);
    seed = DiffHashing::hashOptional(line.oldLine, seed);
    seed = DiffHashing::hashOptional(line.newLine, seed);
    return qHash(line.textOffset, seed);
}
