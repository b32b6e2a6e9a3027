#include "lossyutf8.h"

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
    if (!bytes.isValidUtf8())
        return decodeReplacing(bytes);
    // The fast decoder drops a leading byte-order mark; the text keeps it.
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith(byteOrderMark))
        text.prepend(QChar(QChar::ByteOrderMark));
    return text;
}

QByteArray repaired(QByteArray bytes)
{
    if (QByteArrayView(bytes).isValidUtf8())
        return bytes;
    // Runs of well-formed sequences are copied whole.
    QByteArray result;
    result.reserve(bytes.size() + bytes.size() / 2);
    qsizetype runStart = 0;
    walk(
        bytes, [](char32_t, qsizetype, qsizetype) {},
        [&](qsizetype begin, qsizetype length) {
            result.append(bytes.constData() + runStart, begin - runStart);
            result.append(replacementCharacter, 3);
            runStart = begin + length;
        });
    result.append(bytes.constData() + runStart, bytes.size() - runStart);
    return result;
}

}
