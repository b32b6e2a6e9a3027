#include "diffhunk.h"

#include "diffhashing.h"

namespace {

// A decimal integer with an optional sign; no value for anything else or beyond 64 bits.
std::optional<qint64> readInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        const qint64 digit = u - u'0';
        // Accumulating towards the sign keeps the most negative value readable.
        if (__builtin_mul_overflow(value, 10, &value)
            || (negative ? __builtin_sub_overflow(value, digit, &value) : __builtin_add_overflow(value, digit, &value)))
            return std::nullopt;
    }
    return value;
}

struct Range
{
    qint64 start = 0;
    qint64 count = 1;
};

// "-12,3" or "+12": the marker is dropped, the rest split at commas with empty pieces dropped;
// the first piece is the start, the second (when it reads) the count.
std::optional<Range> readRange(QStringView piece)
{
    std::optional<QStringView> numbers[2];
    qsizetype found = 0;
    for (QStringView part : piece.sliced(1).tokenize(u',', Qt::SkipEmptyParts)) {
        numbers[found++] = part;
        if (found == 2)
            break;
    }
    if (found == 0)
        return std::nullopt;
    const std::optional<qint64> start = readInteger(*numbers[0]);
    if (!start)
        return std::nullopt;
    Range range { *start };
    if (numbers[1])
        range.count = readInteger(*numbers[1]).value_or(1);
    return range;
}

}

std::optional<DiffHunk> DiffHunk::fromHeader(QStringView header, qint64 headerOffset)
{
    // Only the second and third space-separated pieces matter; the rest is section text.
    QStringView pieces[3];
    qsizetype found = 0;
    for (QStringView piece : header.tokenize(u' ', Qt::SkipEmptyParts)) {
        pieces[found++] = piece;
        if (found == 3)
            break;
    }
    if (found < 3 || !pieces[1].startsWith(u'-') || !pieces[2].startsWith(u'+'))
        return std::nullopt;
    const std::optional<Range> oldRange = readRange(pieces[1]);
    const std::optional<Range> newRange = readRange(pieces[2]);
    if (!oldRange || !newRange)
        return std::nullopt;
    return DiffHunk { headerOffset, oldRange->start, oldRange->count, newRange->start, newRange->count, {} };
}

QList<LinePair> DiffHunk::pairedLines() const
{
    QList<LinePair> pairs;
    const qint64 n = lines.size();
    const auto runEnd = [&](qint64 from, DiffLine::Kind kind) {
        while (from < n && lines.kind(from) == kind)
            ++from;
        return from;
    };
    qint64 i = 0;
    while (i < n) {
        if (lines.kind(i) != DiffLine::Kind::deletion) {
            ++i;
            continue;
        }
        const qint64 deletionsEnd = runEnd(i, DiffLine::Kind::deletion);
        const qint64 additionsBegin = runEnd(deletionsEnd, DiffLine::Kind::meta);
        const qint64 additionsEnd = runEnd(additionsBegin, DiffLine::Kind::addition);
        const qint64 paired = std::min(deletionsEnd - i, additionsEnd - additionsBegin);
        for (qint64 k = 0; k < paired; ++k)
            pairs.append({ i + k, additionsBegin + k });
        i = additionsEnd;
    }
    return pairs;
}

size_t qHash(const DiffHunk &hunk, size_t seed)
{
    seed = qHashMulti(seed, hunk.headerOffset, hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount);
    return qHash(hunk.lines, seed);
}
