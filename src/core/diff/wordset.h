#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

// A set of words, looked up by view without building a string: an open-addressing table over
// the words, probed with a short inline hash, since lookups sit on the highlighter's hot path.
class WordSet
{
public:
    // The space-separated words of `text`, empty pieces dropped.
    static WordSet fromSpaceSeparated(QStringView text);

    bool contains(QStringView word) const
    {
        if (word.size() > m_longest || m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash(word) & mask;; slot = (slot + 1) & mask) {
            const qsizetype index = m_slots[slot];
            if (index < 0)
                return false;
            if (m_words[index].size() == word.size()
                && std::equal(word.begin(), word.end(), m_words[index].constBegin()))
                return true;
        }
    }

    qsizetype size() const { return m_words.size(); }

private:
    // FNV-1a over the UTF-16 units.
    static size_t hash(QStringView word)
    {
        size_t h = 14695981039346656037ull;
        for (QChar c : word)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return h;
    }

    void insert(QStringView word);
    // Puts the word at `index` into the first free slot of its probe sequence.
    void place(qsizetype index);

    QList<QString> m_words;
    std::vector<qsizetype> m_slots; // indexes into m_words, -1 where empty; a power of two long
    qsizetype m_longest = 0;
};
