#pragma once

#include <QByteArrayView>
#include <QString>

// Text from bytes that should be UTF-8 but may not be: every maximal ill-formed subpart (a cut
// sequence, a stray byte) becomes one U+FFFD, as the Unicode standard recommends, and a leading
// byte-order mark stays in the text. Never fails.
namespace LossyUtf8 {

QString decode(QByteArrayView bytes);

}
