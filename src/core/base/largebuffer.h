#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Room for a body of bytes that may run to many megabytes: a diff as it downloads or leaves the
// cache. Filling fresh memory costs a page fault every 4 KiB, which on a large diff is more than
// reading its lines; room of a few megabytes or more is therefore backed by huge pages where the
// system offers them for the asking, one fault every 2 MiB.
namespace LargeBuffer {

// An empty array with room for at least `size` bytes.
QByteArray withRoom(qsizetype size);

// `bytes` in an array of their own.
QByteArray copy(QByteArrayView bytes);

// Resizes `bytes` to `size` bytes, as QByteArray::resize does, asking for huge pages for the
// room it grows into.
void resize(QByteArray &bytes, qsizetype size);

// Asks for huge pages for the whole 2 MiB pages that [data, data + size) holds; does nothing for
// a smaller range or where the system has no such request.
void adviseHugePages(void *data, qsizetype size);

}
