/*
 * Builds the word table: insert appends a new word to the list and place records its index in a
 * slot, where contains() finds it again.
 */
#include "wordset.h"

WordSet WordSet::fromSpaceSeparated(QStringView text)
{
    WordSet set;
    for (QStringView word : text.tokenize(u' ', Qt::SkipEmptyParts))
        set.insert(word);
    return set;
}

void WordSet::insert(QStringView word)
{
    if (contains(word))
        return;
    m_words.append(word.toString());
    m_longest = std::max(m_longest, word.size());
    // Keep at most half of the slots filled.
    size_t capacity = 8;
    // The fifth word needs 10 slots, so the capacity goes from 8 to 16. All words are then placed
    // anew, because their slots depend on the table's size.
    while (capacity < size_t(m_words.size()) * 2)
        capacity *= 2;
    if (capacity == m_slots.size()) {
        place(m_words.size() - 1);
        return;
    }
    m_slots.assign(capacity, -1);
    for (qsizetype index = 0; index < m_words.size(); ++index)
        place(index);
}

void WordSet::place(qsizetype index)
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash(m_words[index]) & mask;
    // Ends because at least half of the slots are free.
    while (m_slots[slot] >= 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = index;
}
