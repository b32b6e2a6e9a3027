#include "lossyutf8.h"

#include <QList>

#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace LossyUtf8 {

namespace {

constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
constexpr char replacementCharacter[] = "\xEF\xBF\xBD";

// The bounds of a well-formed sequence's second byte given its first; the later bytes lie in
// 0x80 to 0xBF. A first byte outside every sequence has length 0.
struct Shape
{
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
};

Shape shapeOf(uchar first)
{
    if (first < 0x80)
        return { 1 };
    if (first >= 0xC2 && first <= 0xDF)
        return { 2 };
    if (first >= 0xE0 && first <= 0xEF)
        return { 3, uchar(first == 0xE0 ? 0xA0 : 0x80), uchar(first == 0xED ? 0x9F : 0xBF) };
    if (first >= 0xF0 && first <= 0xF4)
        return { 4, uchar(first == 0xF0 ? 0x90 : 0x80), uchar(first == 0xF4 ? 0x8F : 0xBF) };
    return {};
}

// The length of the well-formed sequence at `at`, or 0 when an ill-formed subpart begins there.
qsizetype sequenceLength(const uchar *data, qsizetype at, qsizetype size)
{
    const Shape shape = shapeOf(data[at]);
    if (shape.length <= 1)
        return shape.length;
    if (at + shape.length > size || data[at + 1] < shape.low || data[at + 1] > shape.high)
        return 0;
    for (int k = 2; k < shape.length; ++k) {
        if (data[at + k] < 0x80 || data[at + k] > 0xBF)
            return 0;
    }
    return shape.length;
}

// The first byte at or after `at` that is not ASCII, or `size`: 32 bytes at a time, as nearly
// every byte of a diff is ASCII.
qsizetype skipAscii(const uchar *data, qsizetype at, qsizetype size)
{
#ifdef __SSE2__
    for (; at + 32 <= size; at += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 16));
        if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0)
            break;
    }
#endif
    constexpr quint64 highBits = 0x8080808080808080ULL;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        std::memcpy(&word, data + at, 8);
        if (word & highBits)
            break;
    }
    while (at < size && data[at] < 0x80)
        ++at;
    return at;
}

// Where the first ill-formed subpart at or after `from` begins; `size` when there is none.
qsizetype firstIllFormed(const uchar *data, qsizetype from, qsizetype size)
{
    qsizetype at = skipAscii(data, from, size);
    while (at < size) {
        const qsizetype length = sequenceLength(data, at, size);
        if (length == 0)
            return at;
        at = skipAscii(data, at + length, size);
    }
    return size;
}

bool isWellFormed(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    return firstIllFormed(data, 0, bytes.size()) == bytes.size();
}

// Walks the bytes one sequence at a time: `valid(codePoint, begin, length)` for each well-formed
// sequence, `invalid(begin, length)` for each maximal ill-formed subpart. Used only for bytes that hold
// ill-formed sequences.
template<class Valid, class Invalid>
void walk(QByteArrayView bytes, Valid valid, Invalid invalid)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype begin = at;
        const uchar first = uchar(bytes[at++]);
        const Shape shape = shapeOf(first);
        char32_t codePoint = shape.length == 1 ? first : first & (0x7F >> shape.length);
        int matched = 1;
        for (; matched < shape.length && at < bytes.size(); ++matched, ++at) {
            const uchar next = uchar(bytes[at]);
            if (next < (matched == 1 ? shape.low : 0x80) || next > (matched == 1 ? shape.high : 0xBF))
                break;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (shape.length > 0 && matched == shape.length)
            valid(codePoint, begin, at - begin);
        else
            invalid(begin, at - begin);
    }
}

QString decodeReplacing(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    walk(
        bytes, [&](char32_t codePoint, qsizetype, qsizetype) { text.append(QStringView(QChar::fromUcs4(codePoint))); },
        [&](qsizetype, qsizetype) { text.append(QChar::ReplacementCharacter); });
    return text;
}

}

QString decode(QByteArrayView bytes)
{
    if (!isWellFormed(bytes))
        return decodeReplacing(bytes);
    // The fast decoder drops a leading byte-order mark; the text keeps it.
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith(byteOrderMark))
        text.prepend(QChar(QChar::ByteOrderMark));
    return text;
}

namespace {

// The end of the maximal ill-formed subpart that begins at `at`: the start of a sequence and as
// many of its continuation bytes as fit.
qsizetype subpartEnd(const uchar *data, qsizetype at, qsizetype size)
{
    const Shape shape = shapeOf(data[at]);
    qsizetype end = at + 1;
    for (int k = 1; k < shape.length && end < size; ++k, ++end) {
        const uchar next = data[end];
        if (next < (k == 1 ? shape.low : 0x80) || next > (k == 1 ? shape.high : 0xBF))
            break;
    }
    return end;
}

struct Subpart
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The ill-formed subparts from `first` on, the first of which begins there; nothing when there
// are more than `limit`.
std::optional<QList<Subpart>> illFormedSubparts(const QByteArray &bytes, qsizetype first, qsizetype limit)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QList<Subpart> subparts;
    for (qsizetype at = first; at < bytes.size(); at = firstIllFormed(data, subparts.last().end, bytes.size())) {
        if (subparts.size() == limit)
            return std::nullopt;
        subparts.append({ at, subpartEnd(data, at, bytes.size()) });
    }
    return subparts;
}

// Replaces the subparts inside the bytes themselves, moving the text between them towards the
// end from the last one back: a large buffer grows where it is (the allocator remaps it) rather
// than being copied, so that its memory is not needed twice.
QByteArray replacedInPlace(QByteArray bytes, const QList<Subpart> &subparts)
{
    const qsizetype oldSize = bytes.size();
    qsizetype newSize = oldSize;
    for (const Subpart &subpart : subparts)
        newSize += 3 - (subpart.end - subpart.begin);
    if (newSize > oldSize)
        bytes.resize(newSize);
    char *data = bytes.data();
    qsizetype sourceEnd = oldSize;
    qsizetype targetEnd = newSize;
    for (qsizetype k = subparts.size() - 1; k >= 0; --k) {
        const qsizetype run = sourceEnd - subparts[k].end;
        std::memmove(data + targetEnd - run, data + subparts[k].end, size_t(run));
        targetEnd -= run;
        std::memcpy(data + targetEnd - 3, replacementCharacter, 3);
        targetEnd -= 3;
        sourceEnd = subparts[k].begin;
    }
    bytes.resize(newSize);
    return bytes;
}

// Replaces the subparts in a copy: for bytes with very many of them.
QByteArray replacedInCopy(const QByteArray &bytes, qsizetype first)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QByteArray result;
    result.reserve(bytes.size() + bytes.size() / 2);
    qsizetype at = 0;
    for (qsizetype bad = first; bad < bytes.size(); bad = firstIllFormed(data, at, bytes.size())) {
        result.append(bytes.constData() + at, bad - at);
        result.append(replacementCharacter, 3);
        at = subpartEnd(data, bad, bytes.size());
    }
    result.append(bytes.constData() + at, bytes.size() - at);
    return result;
}

}

QByteArray repaired(QByteArray bytes)
{
    const qsizetype first = firstIllFormed(reinterpret_cast<const uchar *>(bytes.constData()), 0, bytes.size());
    if (first == bytes.size())
        return bytes;
    // A list of subparts costs 16 bytes each; past one per 64 bytes a copy costs less.
    std::optional<QList<Subpart>> subparts = illFormedSubparts(bytes, first, bytes.size() / 64 + 16);
    if (!subparts)
        return replacedInCopy(bytes, first);
    return replacedInPlace(std::move(bytes), *subparts);
}

}
