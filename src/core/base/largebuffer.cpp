#include "largebuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace LargeBuffer {

namespace {

constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
// Room from which on advice is worth a call: it holds at least one whole huge page.
constexpr qsizetype largeRoom = qsizetype(2 * hugePage);

}

void adviseHugePages(void *data, qsizetype size)
{
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(size)) & ~(hugePage - 1);
    // Advice is a hint: where it is refused, the room is filled page by page as before.
    if (size > 0 && end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

QByteArray withRoom(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    if (bytes.capacity() >= largeRoom)
        adviseHugePages(bytes.data(), bytes.capacity());
    return bytes;
}

void resize(QByteArray &bytes, qsizetype size)
{
    const qsizetype room = bytes.capacity();
    bytes.resize(size);
    if (bytes.capacity() != room && bytes.capacity() >= largeRoom)
        adviseHugePages(bytes.data(), bytes.capacity());
}

QByteArray copy(QByteArrayView bytes)
{
    if (bytes.size() < largeRoom)
        return bytes.toByteArray();
    QByteArray whole = withRoom(bytes.size());
    whole.append(bytes);
    return whole;
}

}
