#include "largebuffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace LargeBuffer {

namespace {

constexpr std::uintptr_t page = 4096;
constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;

// Gives `advice` for the whole pages of `unit` bytes that [data, data + size) holds. Advice is a
// hint: where the kernel refuses it, memory is filled page by page as before.
void advise(void *data, qsizetype size, std::uintptr_t unit, int advice)
{
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + unit - 1) & ~(unit - 1);
    const std::uintptr_t end = (start + std::uintptr_t(size)) & ~(unit - 1);
    if (size > 0 && end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, advice);
}

}

void adviseHugePages(void *data, qsizetype size)
{
#ifdef MADV_HUGEPAGE
    advise(data, size, hugePage, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

void prepare(void *data, qsizetype size)
{
    adviseHugePages(data, size);
#ifdef MADV_POPULATE_WRITE
    if (size >= populatedRoom)
        advise(data, size, page, MADV_POPULATE_WRITE);
#endif
}

QByteArray withRoom(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    if (size > 0)
        prepare(bytes.data(), bytes.capacity());
    return bytes;
}

void resize(QByteArray &bytes, qsizetype size)
{
    const qsizetype room = bytes.capacity();
    bytes.resize(size);
    if (bytes.capacity() != room)
        adviseHugePages(bytes.data(), bytes.capacity());
}

QByteArray copy(QByteArrayView bytes)
{
    if (bytes.size() < populatedRoom)
        return bytes.toByteArray();
    QByteArray whole = withRoom(bytes.size());
    whole.append(bytes);
    return whole;
}

}
