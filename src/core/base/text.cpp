/*
 * Compares, searches, splits and trims Unicode text without altering the input. Both searches
 * bring haystack and needle into the same key form and look for one key in the other: folded drops
 * the marks, while caseKey keeps them, so its hits must also pass a character boundary check. The
 * trimming functions return views into the caller's text, which must outlive them; folding and
 * splitting return strings of their own.
 */
#include "text.h"

#include <QTextBoundaryFinder>

namespace Text {

QString folded(QStringView text)
{
    // Decomposing turns "é" into "e" and U+0301, so the loop can drop the accent as a code point
    // of its own.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        // Marks outside the basic plane (musical and historic scripts) come as surrogate pairs.
        const bool pair
            = i + 1 < decomposed.size() && decomposed[i].isHighSurrogate() && decomposed[i + 1].isLowSurrogate();
        const char32_t scalar
            = pair ? QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1]) : decomposed[i].unicode();
        const qsizetype length = pair ? 2 : 1;
        if (!QChar::isMark(scalar))
            out.append(decomposed.constData() + i, length);
        i += length;
    }
    return out.toCaseFolded();
}

bool containsIgnoringCaseAndDiacritics(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    // A needle made only of marks folds to nothing and is then found in every haystack.
    return folded(haystack).contains(folded(needle));
}

namespace {

// One spelling for every case variant of a text: lower, then upper (which expands "ß" to "SS"
// and the like), then lower again, composed so that accents stay part of their letters.
QString caseKey(QStringView text, const QLocale &locale)
{
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    // "Straße" and "STRASSE" both end as "strasse". The last composition is needed because case
    // mapping can leave letters and marks apart.
    return locale.toLower(locale.toUpper(locale.toLower(composed))).normalized(QString::NormalizationForm_C);
}

}

bool containsIgnoringCase(QStringView haystack, QStringView needle, const QLocale &locale)
{
    if (needle.isEmpty())
        return true;
    const QString text = caseKey(haystack, locale);
    const QString part = caseKey(needle, locale);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    // Moving on by one unit after a refused hit also tries hits that overlap it.
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
        characters.setPosition(at);
        if (!characters.isAtBoundary())
            continue;
        // "x" is refused in "x" plus U+0302, a pair with no composed form: the hit ends at 1,
        // inside the character.
        characters.setPosition(at + part.size());
        if (characters.isAtBoundary())
            return true;
    }
    return false;
}

QStringList splitAtWhitespace(QStringView text)
{
    QStringList pieces;
    qsizetype start = -1;
    // The loop runs one step past the end and counts that step as a space, which closes a piece
    // reaching the end of the text. A start of -1 means no piece is open, so runs of spaces add
    // nothing.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            pieces.append(text.mid(start, i - start).toString());
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

bool isSpaceOrTab(QChar c)
{
    // A tab is a control character by category, so it needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QStringView trimmedWhitespace(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.mid(begin, end - begin);
}

bool hasControlCharacter(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            return true;
    }
    return false;
}

QString lowercased(QStringView text)
{
    return text.toString().toLower();
}

int compareByScalars(QStringView a, QStringView b)
{
    // Code points above the BMP sort after every BMP code point, which UTF-16 order breaks
    // for the surrogate range; walk by code point.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = a[i].unicode();
        char32_t cb = b[j].unicode();
        // A surrogate pair is joined before comparing: U+1F600 begins with unit D83D, which is
        // below U+FF5E, yet the code point is above it. The extra step consumes one half, the step
        // at the loop's end the other. An unpaired surrogate compares by its own value.
        if (QChar::isHighSurrogate(ca) && i + 1 < a.size() && a[i + 1].isLowSurrogate())
            ca = QChar::surrogateToUcs4(a[i], a[i + 1]), ++i;
        if (QChar::isHighSurrogate(cb) && j + 1 < b.size() && b[j + 1].isLowSurrogate())
            cb = QChar::surrogateToUcs4(b[j], b[j + 1]), ++j;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is a prefix of the other here, and the longer sorts last.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}
