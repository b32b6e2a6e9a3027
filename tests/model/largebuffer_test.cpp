/*
 * Checks LargeBuffer's helpers: the room they reserve, the bytes that copies and resizes keep, and
 * the huge page advice on a large buffer's memory. That last check reads the kernel's own account
 * of the process and is skipped where the system's setting rules huge pages out.
 */
#include "largebuffer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr qsizetype mebibyte = 1024 * 1024;

// The flags the kernel shows for the mapping that holds `address`, or nothing when it cannot be
// found.
QByteArray mappingFlags(const void *address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        // A mapping's block opens with a line such as "7f00a000-7f00c000 rw-p"; detail lines such
        // as "Size: 4 kB" have no dash and fall through. The end address is exclusive.
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool firstOk = false;
            bool lastOk = false;
            const auto first = line.left(dash).toULongLong(&firstOk, 16);
            const auto last = line.mid(dash + 1, space - dash - 1).toULongLong(&lastOk, 16);
            if (firstOk && lastOk)
                inside = at >= first && at < last;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line;
        }
    }
    return {};
}

bool systemOffersHugePagesOnRequest()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    // The kernel brackets the mode in force, as in "always [madvise] never". An unreadable file
    // counts as no huge pages.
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
        // For size 0 this asks for an array that is empty but not null.
        EXPECT_FALSE(copied.isNull());
        if (size > 0) {
            // Different addresses show a real copy, where plain QByteArray assignment would share
            // the data.
            EXPECT_NE(copied.constData(), bytes.constData());
        }
    }
}

TEST(LargeBufferTest, ResizingKeepsTheBytesAndGrowsTheRoom)
{
    QByteArray bytes("begin");
    // The last size shrinks the array, but 20 bytes still hold "begin" whole.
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
    // Looks at the middle, since the buffer's ends may share pages with a neighbouring mapping
    // that carries no advice.
    const auto middle = reinterpret_cast<std::uintptr_t>(room.constData()) + 4 * mebibyte;
    const QByteArray flags = mappingFlags(reinterpret_cast<const void *>(middle));
    ASSERT_FALSE(flags.isEmpty());
    // "hg" marks memory advised with MADV_HUGEPAGE; it does not show that huge pages were handed
    // out.
    EXPECT_TRUE(flags.contains(" hg")) << flags.constData();

    // Small room is left as it is: advice there would only split the heap's mapping.
    const QByteArray small = LargeBuffer::withRoom(64 * 1024);
    EXPECT_FALSE(mappingFlags(small.constData()).contains(" hg"));
}

}
