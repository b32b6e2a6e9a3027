/*
 * Finds what changed between a removed line and its added partner. It counts the units shared at
 * the front, then those shared at the back, gives up when too little is shared, and shrinks both
 * counts until neither cut splits a word.
 */
#include "inlinediff.h"

#include <algorithm>

namespace InlineDiff {

namespace {

// ASCII letters and digits, "_", and every unit of 128 or more.
bool isWordUnit(char16_t u)
{
    // Both halves of a surrogate pair pass the first test, so a pair is kept together like a word.
    return u >= 0x80 || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

}

std::optional<ChangedRanges> changedRanges(QStringView oldText, QStringView newText)
{
    const char16_t *o = oldText.utf16();
    const char16_t *n = newText.utf16();
    const qsizetype lo = oldText.size();
    const qsizetype ln = newText.size();
    const qsizetype shorter = std::min(lo, ln);

    const qsizetype prefix = std::mismatch(o, o + shorter, n).first - o;
    if (lo == ln && prefix == lo)
        return std::nullopt;
    qsizetype suffix = 0;
    // Stopping at shorter - prefix keeps the two counts from overlapping: for "aa" and "aaa" the
    // prefix is 2, the suffix 0, and the last "a" is the addition.
    while (suffix < shorter - prefix && o[lo - 1 - suffix] == n[ln - 1 - suffix])
        ++suffix;
    if (4 * (prefix + suffix) < std::max(lo, ln))
        return std::nullopt;

    // Move the cuts out of the middle of a word.
    qsizetype begin = prefix;
    // For "foo bar" and "foo baz" the prefix is 6; begin steps back to 4, so the ranges cover
    // "bar" and "baz".
    while (begin > 0 && isWordUnit(o[begin - 1])
        && ((begin < lo && isWordUnit(o[begin])) || (begin < ln && isWordUnit(n[begin]))))
        --begin;
    qsizetype kept = suffix;
    while (kept > 0 && isWordUnit(o[lo - kept])
        && ((lo - kept - 1 >= begin && isWordUnit(o[lo - kept - 1]))
            || (ln - kept - 1 >= begin && isWordUnit(n[ln - kept - 1]))))
        --kept;
    return ChangedRanges { { begin, lo - begin - kept }, { begin, ln - begin - kept } };
}

}
