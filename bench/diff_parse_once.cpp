// One cold read and parse of a patch, as diff_bench --cold times it beside git: a process of
// the parser alone, so that what it costs to start is what any program on Qt Core costs.
// diff_parse_once PATCH REPORT writes the heap the records hold beyond the patch's bytes, the
// line count and the file count to REPORT.

#include "diffparser.h"
#include "patchfile.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const size_t before = PatchFile::heapInUse();
    const QList<DiffFile> files = DiffParser::parse(PatchFile::read(QString::fromLocal8Bit(argv[1])));
    const size_t bytes = files.isEmpty() ? 0 : size_t(files.first().bytes().capacity());
    const size_t records = PatchFile::heapInUse() - before - bytes;
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QByteArray::number(qulonglong(records)) + ' ' + QByteArray::number(PatchFile::lineCount(files)) + ' '
        + QByteArray::number(files.size()));
    return 0;
}
