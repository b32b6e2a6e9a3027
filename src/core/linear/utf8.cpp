#include "utf8.h"

#include <optional>

namespace Utf8 {

namespace {

// The lead byte of a multi-byte sequence: how many continuation bytes follow, the bits it
// contributes and the range its first continuation byte must lie in (which excludes overlong
// forms, surrogates and code points above U+10FFFF).
struct Lead
{
    int continuations = 0;
    char32_t bits = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
};

std::optional<Lead> lead(uchar byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return Lead{1, char32_t(byte & 0x1F)};
    if (byte >= 0xE0 && byte <= 0xEF)
        return Lead{2, char32_t(byte & 0x0F), uchar(byte == 0xE0 ? 0xA0 : 0x80), uchar(byte == 0xED ? 0x9F : 0xBF)};
    if (byte >= 0xF0 && byte <= 0xF4)
        return Lead{3, char32_t(byte & 0x07), uchar(byte == 0xF0 ? 0x90 : 0x80), uchar(byte == 0xF4 ? 0x8F : 0xBF)};
    return std::nullopt;
}

}

QString decodeLossy(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar byte = uchar(bytes[i++]);
        if (byte < 0x80) {
            out.append(QChar(char16_t(byte)));
            continue;
        }
        auto sequence = lead(byte);
        if (!sequence) {
            out.append(QChar::ReplacementCharacter);
            continue;
        }
        char32_t codePoint = sequence->bits;
        int taken = 0;
        uchar low = sequence->low;
        uchar high = sequence->high;
        while (taken < sequence->continuations && i < bytes.size()) {
            const uchar next = uchar(bytes[i]);
            if (next < low || next > high)
                break;
            codePoint = (codePoint << 6) | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++i;
            ++taken;
        }
        if (taken == sequence->continuations)
            out.append(QStringView(QChar::fromUcs4(codePoint)));
        else
            out.append(QChar::ReplacementCharacter);
    }
    return out;
}

}
