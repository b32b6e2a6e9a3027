#include "diffline.h"

#include "diffhashing.h"

size_t qHash(const DiffLine &line, size_t seed)
{
    seed = qHashMulti(seed, rawValue(line.kind), line.text);
    seed = DiffHashing::hashOptional(line.oldLine, seed);
    return DiffHashing::hashOptional(line.newLine, seed);
}
