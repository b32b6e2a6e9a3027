#pragma once

#include <QByteArrayView>
#include <QString>


namespace Utf8 {

// Decodes UTF-8, replacing each maximal ill-formed or cut-off sequence with one U+FFFD (as
// the Unicode standard recommends); never fails. QString::fromUtf8 instead gives one U+FFFD
// per byte of a cut-off sequence.
QString decodeLossy(QByteArrayView bytes);

}
