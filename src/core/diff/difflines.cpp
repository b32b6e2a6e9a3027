#include "difflines.h"

#include "diffhashing.h"
#include "largebuffer.h"

#include <algorithm>
#include <cstring>

DiffLines::DiffLines(std::initializer_list<DiffLine> lines)
{
    m_lines.reserve(qsizetype(lines.size()));
    for (const DiffLine &line : lines)
        append(line);
}

DiffLine DiffLines::at(qsizetype i) const
{
    const Packed &packed = m_lines[i];
    DiffLine line;
    line.kind = DiffLine::Kind((packed.bits >> kindShift) & 3);
    line.textOffset = qint64(packed.bits & offsetMask);
    if (packed.bits & wide) {
        const WideNumbers &numbers = m_wide[packed.oldLine];
        if (packed.bits & hasOld)
            line.oldLine = numbers.oldLine;
        if (packed.bits & hasNew)
            line.newLine = numbers.newLine;
    } else {
        if (packed.bits & hasOld)
            line.oldLine = packed.oldLine;
        if (packed.bits & hasNew)
            line.newLine = packed.newLine;
    }
    return line;
}

DiffLines::Packed DiffLines::pack(const DiffLine &line, QList<WideNumbers> &wideNumbers)
{
    Packed packed;
    packed.bits = bitsOf(line.kind, line.textOffset, line.oldLine.has_value(), line.newLine.has_value());
    if (fitsNarrow(line.oldLine) && fitsNarrow(line.newLine)) {
        packed.oldLine = quint32(line.oldLine.value_or(0));
        packed.newLine = quint32(line.newLine.value_or(0));
    } else {
        packed.bits |= wide;
        packed.oldLine = quint32(wideNumbers.size());
        wideNumbers.append({ line.oldLine.value_or(0), line.newLine.value_or(0) });
    }
    return packed;
}

void DiffLines::append(const DiffLine &line)
{
    m_lines.append(pack(line, m_wide));
}

void DiffLines::replace(qsizetype i, const DiffLine &line)
{
    m_lines[i] = pack(line, m_wide);
}

void DiffLines::clear()
{
    m_lines.clear();
    m_wide.clear();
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

void DiffLines::Builder::reserve(qsizetype lines)
{
    m_lines.reserve(lines);
    LargeBuffer::adviseHugePages(m_lines.data(), m_lines.capacity() * qsizetype(sizeof(Packed)));
}

void DiffLines::Builder::makeRoom()
{
    reserve(std::max(initialRoom, 2 * m_lines.capacity()));
}

void DiffLines::Builder::expect(qsizetype lines)
{
    const qsizetype wanted = m_lines.size() + std::max<qsizetype>(lines, 0);
    if (wanted > m_lines.capacity())
        reserve(std::max(wanted, initialRoom));
}

DiffLines DiffLines::Builder::take()
{
    DiffLines lines;
    const qsizetype count = m_lines.size();
    const auto bytes = count * qsizetype(sizeof(Packed));
    // A hunk's header counts its context lines on both sides: room made from it is a little
    // larger than the lines that come, whose copy would need as much memory again.
    const qsizetype spare = m_lines.capacity() - count;
    if (spare == 0 || (count >= initialRoom && spare <= count / 16)) {
        lines.m_lines = std::exchange(m_lines, {});
    } else if (bytes < LargeBuffer::populatedRoom) {
        lines.m_lines = QList<Packed>(m_lines.cbegin(), m_lines.cend());
    } else {
        // A long hunk, such as a whole generated file: its list fills fresh memory at once.
        lines.m_lines.reserve(count);
        LargeBuffer::prepare(lines.m_lines.data(), bytes);
        lines.m_lines.resize(count);
        std::memcpy(lines.m_lines.data(), m_lines.data(), size_t(bytes));
    }
    lines.m_wide = std::exchange(m_wide, {});
    m_lines.clear();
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
