#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Room for a body of bytes that may run to many megabytes: a diff as it downloads or leaves the
// cache, and its parsed lines. Fresh memory costs a page fault on each 4 KiB first written, which
// for a large diff takes longer than reading its lines. Room that will be filled at once is
// therefore filled in by the kernel in one call, and the whole 2 MiB pages that room holds are
// backed by huge pages where the system offers them for the asking: one fault every 2 MiB.
namespace LargeBuffer {

// Room from which on `prepare` fills it in at once.
constexpr qsizetype populatedRoom = 64 * 1024;

// An empty array with room for at least `size` bytes, prepared.
QByteArray withRoom(qsizetype size);

// `bytes` in an array of their own.
QByteArray copy(QByteArrayView bytes);

// Resizes `bytes` to `size` bytes, as QByteArray::resize does, asking for huge pages for the
// room it grows into.
void resize(QByteArray &bytes, qsizetype size);

// Asks for huge pages for the whole 2 MiB pages that [data, data + size) holds; does nothing for
// a range that holds none or where the system has no such request.
void adviseHugePages(void *data, qsizetype size);

// Readies [data, data + size), which is about to be written whole: huge pages where it is large,
// and its pages filled in at once from `populatedRoom` on.
void prepare(void *data, qsizetype size);

}
