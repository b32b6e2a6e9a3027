/*
 * Reads, edits, compares and hashes a hunk's packed lines, and hands finished lists out of the
 * builder. Reading locates a line's word, then rebuilds kind, numbers and text offset from the
 * header of its block, or takes the whole line from the side list when the word is the marker. The
 * list and its builder both write through the same packing step, which only adds at the end.
 */
#include "difflines.h"

#include "diffhashing.h"
#include "largebuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// A line's kind from which of its numbers it has.
DiffLine::Kind kindOf(bool hasOld, bool hasNew)
{
    // Ordered by the index below: only a new number gives 0 | 1 << 1 = 2, an addition.
    static constexpr DiffLine::Kind kinds[]
        = { DiffLine::Kind::meta, DiffLine::Kind::deletion, DiffLine::Kind::addition, DiffLine::Kind::context };
    return kinds[int(hasOld) | int(hasNew) << 1];
}

}

DiffLines::DiffLines(std::initializer_list<DiffLine> lines)
{
    reserve(qsizetype(lines.size()));
    for (const DiffLine &line : lines)
        append(line);
}

const DiffLines::ApartLine &DiffLines::apartLine(qsizetype i) const
{
    // Appending gives rising indexes, which keeps the side list sorted for this search. The result
    // is dereferenced unchecked, so line i must have the marker as its word.
    return *std::lower_bound(
        m_apart.cbegin(), m_apart.cend(), i, [](const ApartLine &line, qsizetype index) { return line.index < index; });
}

DiffLine DiffLines::at(qsizetype i) const
{
    const qsizetype word = wordOf(i);
    const quint32 offset = m_words[word];
    if (offset == apart)
        return apartLine(i).line;
    const quint32 *block = m_words.constData() + (word - word % blockWords);
    const qsizetype inBlock = i % blockLines;
    // Selects the lines before this one: place 3 gives binary 111. With an old base of 10 and two
    // of those bits set, the old number is 12. Lines kept aside set no bit and so are not counted.
    const quint64 before = (quint64(1) << inBlock) - 1;
    const quint64 oldPresent = read64(block + oldMask);
    const quint64 newPresent = read64(block + newMask);
    const bool hasOld = (oldPresent >> inBlock) & 1;
    const bool hasNew = (newPresent >> inBlock) & 1;
    DiffLine line;
    line.kind = kindOf(hasOld, hasNew);
    line.textOffset = qint64(read64(block + textBase)) + offset;
    if (hasOld)
        line.oldLine = qint64(read64(block + oldBase)) + std::popcount(oldPresent & before);
    if (hasNew)
        line.newLine = qint64(read64(block + newBase)) + std::popcount(newPresent & before);
    return line;
}

DiffLine::Kind DiffLines::kind(qsizetype i) const
{
    const qsizetype word = wordOf(i);
    if (m_words[word] == apart)
        return apartLine(i).line.kind;
    const quint32 *block = m_words.constData() + (word - word % blockWords);
    const qsizetype inBlock = i % blockLines;
    return kindOf((read64(block + oldMask) >> inBlock) & 1, (read64(block + newMask) >> inBlock) & 1);
}

void DiffLines::append(const DiffLine &line)
{
    put(m_words, m_apart, line.kind, line.textOffset, line.oldLine, line.newLine);
}

void DiffLines::replace(qsizetype i, const DiffLine &line)
{
    // A line's numbers count on from those before it: the lines are laid out again.
    QList<DiffLine> lines = toList();
    lines[i] = line;
    clear();
    reserve(lines.size());
    for (const DiffLine &each : std::as_const(lines))
        append(each);
}

void DiffLines::clear()
{
    // Both lists go together, as the side list's indexes refer to lines in the words.
    m_words.clear();
    m_apart.clear();
}

bool DiffLines::operator==(const DiffLines &other) const
{
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

void DiffLines::Builder::reserve(qsizetype words)
{
    m_words.reserve(words);
    LargeBuffer::adviseHugePages(m_words.data(), m_words.capacity() * qsizetype(sizeof(quint32)));
}

void DiffLines::Builder::makeRoom()
{
    // Doubling alone would stay at 0 without any room; the first room is 1024 + 16 * 10 = 1184
    // words.
    reserve(std::max(wordsFor(initialRoom), 2 * m_words.capacity()));
}

void DiffLines::Builder::expect(qsizetype lines)
{
    // Counts the lines already gathered, and takes a negative announcement as none.
    const qsizetype wanted = wordsFor(size() + std::max<qsizetype>(lines, 0));
    if (wanted > m_words.capacity())
        reserve(std::max(wanted, wordsFor(initialRoom)));
}

DiffLines DiffLines::Builder::take()
{
    DiffLines lines;
    const qsizetype count = m_words.size();
    const auto bytes = count * qsizetype(sizeof(quint32));
    // A hunk's header counts its context lines on both sides: room made from it is a little
    // larger than the lines that come, whose copy would need as much memory again.
    const qsizetype spare = m_words.capacity() - count;
    // At 1184 words, up to 74 spare ones still allow a handover. Shorter lists are copied unless
    // exactly full, so the builder keeps its room.
    if (spare == 0 || (count >= wordsFor(initialRoom) && spare <= count / 16)) {
        lines.m_words = std::exchange(m_words, {});
    } else if (bytes < LargeBuffer::populatedRoom) {
        lines.m_words = QList<quint32>(m_words.cbegin(), m_words.cend());
    } else {
        // A long hunk, such as a whole generated file: its list fills fresh memory at once.
        lines.m_words.reserve(count);
        // Comes before the resize, whose zero fill is the first write to this memory.
        LargeBuffer::prepare(lines.m_words.data(), bytes);
        lines.m_words.resize(count);
        std::memcpy(lines.m_words.data(), m_words.data(), size_t(bytes));
    }
    lines.m_apart = std::exchange(m_apart, {});
    // After a copy this empties the words but keeps their capacity for the next hunk.
    m_words.clear();
    return lines;
}

size_t qHash(const DiffLines &lines, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, lines.size());
    for (const DiffLine &line : lines)
        seed = combine(seed, line);
    return seed;
}
