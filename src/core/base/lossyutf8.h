#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text from bytes that should be UTF-8 but may not be: every maximal ill-formed subpart (a cut
// sequence, a stray byte) becomes one U+FFFD, as the Unicode standard recommends, and a leading
// byte-order mark stays in the text. Never fails.
namespace LossyUtf8 {

QString decode(QByteArrayView bytes);

// The same repair on the bytes themselves: well-formed UTF-8 in which each ill-formed subpart is
// replaced by the UTF-8 of U+FFFD. Well-formed input comes back as it is, shared, not copied.
// The bytes before `from` are known to be well-formed and are not looked at again; `from` lies
// between two sequences.
QByteArray repaired(QByteArray bytes, qsizetype from = 0);

// Whether the bytes are well-formed UTF-8 as they stand: what `repaired` would return unchanged.
// Cheapest on bytes already in the cache, as a line just found is.
bool isWellFormed(QByteArrayView bytes);

}
