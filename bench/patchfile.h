#pragma once

#include "difffile.h"
#include "largebuffer.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

// What the diff benchmarks share: reading a patch file as the download fills its buffer, and
// measuring what a parse holds.
namespace PatchFile {

// The whole file, read straight into one buffer of its size with some room to spare, so that
// a repair that lengthens the text grows it where it is, as the download fills its buffer.
inline QByteArray read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    constexpr qint64 repairRoom = 64 * 1024;
    QByteArray bytes = LargeBuffer::withRoom(file.size() + repairRoom);
    bytes.resize(file.size());
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 read = file.read(bytes.data() + done, bytes.size() - done);
        if (read <= 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    return bytes;
}

// The heap in use, large blocks (which the allocator maps on their own) included.
inline size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

inline qint64 lineCount(const QList<DiffFile> &files)
{
    qint64 lines = 0;
    for (const DiffFile &file : files)
        lines += file.lineCount;
    return lines;
}

}
