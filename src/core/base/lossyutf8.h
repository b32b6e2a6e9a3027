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
QByteArray repaired(QByteArray bytes);

}
