#pragma once

#include "diffline.h"

#include <QList>

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>

// The lines of a hunk in a compact form, about 4.6 bytes a line, so that a parsed diff of short
// lines stays well below the size of its text. Reading a line gives a DiffLine value.
//
// The lines lie in blocks of 64: a block's header holds where its text begins, the numbers its
// first old-side and first new-side line have, and which of its lines have an old and a new
// number; each line then takes one word, its text's offset from the block's. A line's numbers
// are its block's first numbers counted on over the block's lines before it that have one, and
// its kind is what its numbers' presence says. A line that does not fit (a hand-made one, a text
// 4 GiB past its block's, numbers that do not count on as a hunk's do) is kept whole on the side.
class DiffLines
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = DiffLine;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = DiffLine;

        const_iterator() = default;
        const_iterator(const DiffLines *lines, qsizetype index)
            : m_lines(lines)
            , m_index(index)
        { }

        DiffLine operator*() const { return m_lines->at(m_index); }
        DiffLine operator[](qsizetype n) const { return m_lines->at(m_index + n); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) { return { m_lines, m_index++ }; }
        const_iterator &operator--()
        {
            --m_index;
            return *this;
        }
        const_iterator operator--(int) { return { m_lines, m_index-- }; }
        const_iterator &operator+=(qsizetype n)
        {
            m_index += n;
            return *this;
        }
        const_iterator &operator-=(qsizetype n)
        {
            m_index -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, qsizetype n) { return it += n; }
        friend const_iterator operator+(qsizetype n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, qsizetype n) { return it -= n; }
        friend qsizetype operator-(const const_iterator &a, const const_iterator &b) { return a.m_index - b.m_index; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_index <=> b.m_index; }

    private:
        const DiffLines *m_lines = nullptr;
        qsizetype m_index = 0;
    };
    using iterator = const_iterator;
    using value_type = DiffLine;
    using size_type = qsizetype;

    DiffLines() = default;
    DiffLines(std::initializer_list<DiffLine> lines);

    qsizetype size() const { return linesIn(m_words.size()); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return m_words.isEmpty(); }

    DiffLine at(qsizetype i) const;
    DiffLine operator[](qsizetype i) const { return at(i); }
    DiffLine first() const { return at(0); }
    DiffLine last() const { return at(size() - 1); }
    // The kind of line i without making the whole value.
    DiffLine::Kind kind(qsizetype i) const;

    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // Makes room for `lines` lines in all, so that appending up to there allocates nothing.
    void reserve(qsizetype lines) { m_words.reserve(wordsFor(lines)); }
    qsizetype capacity() const { return linesIn(m_words.capacity()); }
    void append(const DiffLine &line);
    void replace(qsizetype i, const DiffLine &line);
    void clear();

    QList<DiffLine> toList() const { return QList<DiffLine>(begin(), end()); }

    // Line by line, as the values read.
    bool operator==(const DiffLines &other) const;

    class Builder;

private:
    static constexpr qsizetype blockLines = 64;
    // The header's words: three 64-bit numbers, then the two 64-bit masks.
    enum HeaderWord : qsizetype { textBase = 0, oldBase = 2, newBase = 4, oldMask = 6, newMask = 8, headerWords = 10 };
    static constexpr qsizetype blockWords = headerWords + blockLines;
    // The word of a line kept on the side.
    static constexpr quint32 apart = std::numeric_limits<quint32>::max();

    struct ApartLine
    {
        qsizetype index = 0;
        DiffLine line;
    };

    static qsizetype linesIn(qsizetype words)
    {
        const qsizetype rest = words % blockWords;
        return words / blockWords * blockLines + (rest > headerWords ? rest - headerWords : 0);
    }
    static qsizetype wordsFor(qsizetype lines) { return lines + (lines + blockLines - 1) / blockLines * headerWords; }
    static qsizetype wordOf(qsizetype i) { return i / blockLines * blockWords + headerWords + i % blockLines; }
    static quint64 read64(const quint32 *at)
    {
        quint64 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    static void write64(quint32 *at, quint64 value) { std::memcpy(at, &value, sizeof value); }
    // Whether `number` is what a block's next line on a side with `mask` and `base` would get.
    static bool countsOn(const quint32 *block, HeaderWord base, HeaderWord mask, qint64 number)
    {
        const quint64 present = read64(block + mask);
        qint64 next;
        return present == 0
            || (!__builtin_add_overflow(qint64(read64(block + base)), qint64(std::popcount(present)), &next)
                && next == number);
    }
    // Appends a line to `words`, or to `apartLines` when it does not fit; `words` has room for
    // it and a block's header.
    static void put(QList<quint32> &words, QList<ApartLine> &apartLines, DiffLine::Kind kind, qint64 textOffset,
        const std::optional<qint64> &oldLine, const std::optional<qint64> &newLine)
    {
        qsizetype n = words.size();
        if (n % blockWords == 0) {
            words.resize(n + headerWords);
            write64(words.data() + n + textBase, quint64(std::max<qint64>(textOffset, 0)));
            n += headerWords;
        }
        quint32 *block = words.data() + (n - n % blockWords);
        const qsizetype inBlock = n % blockWords - headerWords;
        const bool wantsOld = kind == DiffLine::Kind::context || kind == DiffLine::Kind::deletion;
        const bool wantsNew = kind == DiffLine::Kind::context || kind == DiffLine::Kind::addition;
        const qint64 base = qint64(read64(block + textBase));
        const bool fits = oldLine.has_value() == wantsOld && newLine.has_value() == wantsNew
            && (!oldLine || countsOn(block, oldBase, oldMask, *oldLine))
            && (!newLine || countsOn(block, newBase, newMask, *newLine)) && textOffset >= base
            && quint64(textOffset - base) < apart;
        if (!fits) {
            apartLines.append({ n / blockWords * blockLines + inBlock, { kind, oldLine, newLine, textOffset } });
            words.append(apart);
            return;
        }
        const quint64 bit = quint64(1) << inBlock;
        if (oldLine)
            mark(block, oldBase, oldMask, *oldLine, bit);
        if (newLine)
            mark(block, newBase, newMask, *newLine, bit);
        words.append(quint32(textOffset - base));
    }
    static void mark(quint32 *block, HeaderWord base, HeaderWord mask, qint64 number, quint64 bit)
    {
        const quint64 present = read64(block + mask);
        if (present == 0)
            write64(block + base, quint64(number));
        write64(block + mask, present | bit);
    }
    const ApartLine &apartLine(qsizetype i) const;

    QList<quint32> m_words;
    QList<ApartLine> m_apart; // by index
};

// Gathers the lines of one list after another in storage that keeps its room, and hands each
// list out exactly sized: a parser appends every line once and allocates each list once.
class DiffLines::Builder
{
public:
    void append(DiffLine::Kind kind, qint64 textOffset, std::optional<qint64> oldLine, std::optional<qint64> newLine)
    {
        const qsizetype needed = m_words.size() % blockWords == 0 ? headerWords + 1 : 1;
        if (m_words.capacity() - m_words.size() < needed)
            makeRoom();
        put(m_words, m_apart, kind, textOffset, oldLine, newLine);
    }
    qsizetype size() const { return linesIn(m_words.size()); }

    // Makes room for `lines` more lines at once, where they are likely to come.
    void expect(qsizetype lines);

    // The lines gathered since the last take, which the builder forgets. Lines that (nearly)
    // filled the room made for them are handed over in it, not copied.
    DiffLines take();

private:
    static constexpr qsizetype initialRoom = 1024;

    // Doubles the room.
    void makeRoom();
    void reserve(qsizetype words);

    QList<quint32> m_words;
    QList<ApartLine> m_apart;
};

size_t qHash(const DiffLines &lines, size_t seed = 0);
