#pragma once

#include <QString>

// Text of strangers placed inside text of our own, as the reader's display orders it.
namespace Bidi {

// The text made unable to reorder what stands before or after it. A text written only left to
// right comes back as it is. Any other (right-to-left letters, directional controls) becomes a
// first-strong isolate, U+2068 ... U+2069, each paragraph of it on its own: controls that close
// nothing are dropped and those left open are closed, so that none reaches past the isolate.
QString isolated(QStringView text);

}
