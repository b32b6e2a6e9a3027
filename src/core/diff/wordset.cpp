#include "wordset.h"

WordSet WordSet::fromSpaceSeparated(QStringView text)
{
    WordSet set;
    for (QStringView word : text.tokenize(u' ', Qt::SkipEmptyParts)) {
        set.m_words.insert(word.toString());
        set.m_longest = std::max(set.m_longest, word.size());
    }
    return set;
}
