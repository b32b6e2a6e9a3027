#pragma once

#include "diffline.h"

#include <QList>

#include <initializer_list>
#include <iterator>
#include <limits>

// The lines of a hunk in a compact form: 16 bytes a line (the text's offset, the kind and the two
// numbers), so that a parsed diff stays smaller than its text. Reading a line gives a DiffLine
// value. Line numbers beyond 32 bits, which only a made-up hunk header produces, are kept on the
// side.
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

    qsizetype size() const { return m_lines.size(); }
    qsizetype count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    DiffLine at(qsizetype i) const;
    DiffLine operator[](qsizetype i) const { return at(i); }
    DiffLine first() const { return at(0); }
    DiffLine last() const { return at(size() - 1); }
    // The kind of line i without making the whole value.
    DiffLine::Kind kind(qsizetype i) const { return DiffLine::Kind((m_lines[i].bits >> kindShift) & 3); }

    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // Makes room for `lines` lines in all, so that appending up to there allocates nothing.
    void reserve(qsizetype lines) { m_lines.reserve(lines); }
    qsizetype capacity() const { return m_lines.capacity(); }
    void append(const DiffLine &line);
    void replace(qsizetype i, const DiffLine &line);
    void clear();

    QList<DiffLine> toList() const { return QList<DiffLine>(begin(), end()); }

    // Line by line, as the values read.
    bool operator==(const DiffLines &other) const;

    class Builder;

private:
    // bits: the text offset (48 bits), then the kind (2 bits), then whether each number is
    // present, then whether the numbers are on the side. oldLine and newLine hold the numbers, or
    // for numbers on the side the index of their entry.
    struct Packed
    {
        quint64 bits = 0;
        quint32 oldLine = 0;
        quint32 newLine = 0;
    };
    struct WideNumbers
    {
        qint64 oldLine = 0;
        qint64 newLine = 0;
    };
    static constexpr int kindShift = 48;
    static constexpr quint64 offsetMask = (quint64(1) << kindShift) - 1;
    static constexpr quint64 hasOld = quint64(1) << 50;
    static constexpr quint64 hasNew = quint64(1) << 51;
    static constexpr quint64 wide = quint64(1) << 52;

    static bool fitsNarrow(const std::optional<qint64> &number)
    {
        return !number || (*number >= 0 && *number <= qint64(std::numeric_limits<quint32>::max()));
    }
    static quint64 bitsOf(DiffLine::Kind kind, qint64 textOffset, bool old, bool fresh)
    {
        return (quint64(textOffset) & offsetMask) | (quint64(rawValue(kind) & 3) << kindShift) | (old ? hasOld : 0)
            | (fresh ? hasNew : 0);
    }
    static Packed pack(const DiffLine &line, QList<WideNumbers> &wideNumbers);

    QList<Packed> m_lines;
    QList<WideNumbers> m_wide;
};

// Gathers the lines of one list after another in storage that keeps its room, and hands each
// list out exactly sized: a parser appends every line once and allocates each list once.
class DiffLines::Builder
{
public:
    void append(DiffLine::Kind kind, qint64 textOffset, std::optional<qint64> oldLine, std::optional<qint64> newLine)
    {
        if (m_lines.size() == m_lines.capacity())
            makeRoom();
        if (fitsNarrow(oldLine) && fitsNarrow(newLine)) {
            m_lines.append({ bitsOf(kind, textOffset, oldLine.has_value(), newLine.has_value()),
                quint32(oldLine.value_or(0)), quint32(newLine.value_or(0)) });
        } else {
            m_lines.append(pack({ kind, oldLine, newLine, textOffset }, m_wide));
        }
    }
    qsizetype size() const { return m_lines.size(); }

    // Makes room for `lines` more lines at once, where they are likely to come.
    void expect(qsizetype lines);

    // The lines gathered since the last take, which the builder forgets. Lines that (nearly)
    // filled the room made for them are handed over in it, not copied.
    DiffLines take();

private:
    static constexpr qsizetype initialRoom = 1024;

    // Doubles the room.
    void makeRoom();
    void reserve(qsizetype lines);

    QList<Packed> m_lines;
    QList<WideNumbers> m_wide;
};

size_t qHash(const DiffLines &lines, size_t seed = 0);
