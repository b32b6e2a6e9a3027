#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Text helpers shared by the records and the services.
namespace Text {

// Folds a text for case- and diacritic-insensitive comparison: canonical decomposition,
// combining marks dropped, case folded.
QString folded(QStringView text);

// Whether `haystack` contains `needle`, ignoring letter case and diacritic marks.
bool containsIgnoringCaseAndDiacritics(QStringView haystack, QStringView needle);

// Whether `haystack` contains `needle` with letter case ignored as `locale` maps case (full
// mappings: "ß" is "SS"), while accents count: "cafe" is not in "Café". Canonically equivalent
// spellings match, and a match never starts or ends inside a character with its marks.
bool containsIgnoringCase(QStringView haystack, QStringView needle, const QLocale &locale = QLocale());

// Splits at every Unicode white-space character (line breaks included), dropping empty pieces.
QStringList splitAtWhitespace(QStringView text);

// Whether the character is a Unicode space separator or a tab (line breaks are not).
bool isSpaceOrTab(QChar c);

// Trims Unicode space separators and tabs at both ends; line breaks stay.
QStringView trimmedSpacesAndTabs(QStringView text);

// Trims every character of the Unicode white-space and newline set at both ends.
QStringView trimmedWhitespace(QStringView text);

// Whether the text holds a control character (C0, DEL or C1); such text never goes into a header.
bool hasControlCharacter(QStringView text);

// Default Unicode lower-case mapping, independent of the locale.
QString lowercased(QStringView text);

// Compares two texts by Unicode scalar value (not UTF-16 code unit order).
int compareByScalars(QStringView a, QStringView b);

}
