#pragma once

#include <QHashFunctions>
#include <QString>

#include <unordered_set>

// A set of words, looked up by view without building a string.
class WordSet
{
public:
    // The space-separated words of `text`, empty pieces dropped.
    static WordSet fromSpaceSeparated(QStringView text);

    bool contains(QStringView word) const
    {
        return word.size() <= m_longest && m_words.find(word) != m_words.end();
    }
    qsizetype size() const { return qsizetype(m_words.size()); }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(QStringView word) const noexcept { return qHash(word); }
    };
    struct Equal
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };

    std::unordered_set<QString, Hash, Equal> m_words;
    qsizetype m_longest = 0;
};
