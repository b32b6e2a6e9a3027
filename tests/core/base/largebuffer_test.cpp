/*
 * Checks that LargeBuffer gives byte arrays with reserved room, and that large room is advised for
 * huge pages and filled in ahead of use. The first two tests look only at contents and capacity.
 * The last two ask the Linux kernel about the memory itself, through /proc/self/smaps and mincore,
 * and skip themselves where the system lacks the feature.
 */
#include "largebuffer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr qsizetype mebibyte = 1024 * 1024;

// What the kernel shows for the mapping that holds `address`: a line of /proc/self/smaps that
// starts with `field`, or nothing when it cannot be found.
QByteArray mappingField(const void *address, QByteArrayView field)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        // A mapping begins with a line such as "7f10-7f20 rw-p", and its fields follow as "Name:
        // value". The colon before the first space tells a field from a range, so `inside` keeps
        // its value over the field lines until the next range.
        if (dash > 0 && space > dash && !line.left(space).endsWith(':')) {
            bool firstOk = false;
            bool lastOk = false;
            const auto first = line.left(dash).toULongLong(&firstOk, 16);
            const auto last = line.mid(dash + 1, space - dash - 1).toULongLong(&lastOk, 16);
            // The end address is exclusive: it may already be the start of the next mapping.
            if (firstOk && lastOk)
                inside = at >= first && at < last;
        } else if (inside && line.startsWith(field)) {
            return line;
        }
    }
    return {};
}

bool systemOffersHugePagesOnRequest()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    // The file lists the modes with the active one in brackets, as in "always [madvise] never". A
    // file that cannot be opened counts as no huge pages.
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

TEST(LargeBufferTest, GivesRoomAndCopiesLikeAPlainArray)
{
    for (const qsizetype size : { qsizetype(0), qsizetype(100), 5 * mebibyte }) {
        SCOPED_TRACE(size);
        const QByteArray room = LargeBuffer::withRoom(size);
        EXPECT_TRUE(room.isEmpty());
        EXPECT_GE(room.capacity(), size);

        QByteArray bytes(size, 'x');
        if (size > 0)
            bytes[size - 1] = 'y';
        const QByteArray copied = LargeBuffer::copy(bytes);
        EXPECT_EQ(copied, bytes);
        // A copy of no bytes is empty but not null, so callers can still tell it from an absent
        // value.
        EXPECT_FALSE(copied.isNull());
        if (size > 0) {
            // Different addresses show that the bytes were really copied and not shared. Empty
            // arrays are left out, as they may point to the same place.
            EXPECT_NE(copied.constData(), bytes.constData());
        }
    }
}

TEST(LargeBufferTest, ResizingKeepsTheBytesAndGrowsTheRoom)
{
    QByteArray bytes("begin");
    // The sizes are applied in turn to one array, so the last step shrinks it from 9 MiB to 20
    // bytes.
    for (const qsizetype size : { 64 * 1024LL, 3 * mebibyte, 9 * mebibyte, 20LL }) {
        LargeBuffer::resize(bytes, size);
        EXPECT_EQ(bytes.size(), size);
        EXPECT_GE(bytes.capacity(), size);
        EXPECT_TRUE(bytes.startsWith("begin"));
        bytes[size - 1] = 'z';
    }
}

TEST(LargeBufferTest, LargeRoomIsBackedByHugePagesWhereTheSystemOffersThem)
{
    if (!systemOffersHugePagesOnRequest())
        GTEST_SKIP() << "this system gives no huge pages on request";
    const QByteArray room = LargeBuffer::withRoom(8 * mebibyte);
    // The ends of the room need not be aligned to a huge page, so the test asks about an address
    // in the middle.
    const auto middle = reinterpret_cast<std::uintptr_t>(room.constData()) + 4 * mebibyte;
    const QByteArray flags = mappingField(reinterpret_cast<const void *>(middle), "VmFlags:");
    ASSERT_FALSE(flags.isEmpty());
    // The kernel shows "hg" among the flags of a mapping that was advised to use huge pages.
    EXPECT_TRUE(flags.contains(" hg")) << flags.constData();

    // Small room is left as it is: advice there would only split the heap's mapping.
    const QByteArray small = LargeBuffer::withRoom(64 * 1024);
    EXPECT_FALSE(mappingField(small.constData(), "VmFlags:").contains(" hg"));
}

TEST(LargeBufferTest, RoomIsFilledInBeforeItIsWritten)
{
    // A separate mapping shows whether this kernel fills in pages on request.
    constexpr size_t probeSize = 64 * 1024;
    void *probe = mmap(nullptr, probeSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool filledOnRequest = madvise(probe, probeSize, MADV_POPULATE_WRITE) == 0;
    munmap(probe, probeSize);
    if (!filledOnRequest)
        GTEST_SKIP() << "this kernel does not fill in pages on request";

    // Past 32 MiB the allocator always maps fresh memory, which nothing has written yet.
    constexpr qsizetype size = 40 * mebibyte;
    const QByteArray room = LargeBuffer::withRoom(size);
    constexpr std::uintptr_t page = 4096;
    // mincore takes only a page-aligned start, so the address is rounded up: 0x7010 becomes
    // 0x8000.
    const auto begin = (reinterpret_cast<std::uintptr_t>(room.constData()) + page - 1) & ~(page - 1);
    // Rounding up can skip almost a page, so one page fewer is examined to stay inside the room:
    // 10239 of the 10240 in 40 MiB.
    const size_t pages = (size - page) / page;
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(reinterpret_cast<void *>(begin), pages * page, resident.data()), 0);
    // Only the lowest bit of each entry says whether the page is in memory.
    EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char state) { return state & 1; }),
        qsizetype(pages));
}

}
