/*
 * Reads the paths of a git header line into a new DiffFile, and gives a file's texts, equality and
 * hash. Lines and hunk headers are kept as offsets that lineAt resolves against m_bytes, so the
 * bytes those offsets were made for must be set before a text is asked for. Equality and hash go
 * through the same lookups, so they depend on content and not on position. Byte views point into
 * m_bytes; the QString variants are decoded from them.
 */
#include "difffile.h"

#include "diffhashing.h"
#include "gitpath.h"
#include "lossyutf8.h"

#include <cstring>

#include <algorithm>
#include <array>

namespace {

struct PathPair
{
    QString oldPath;
    QString newPath;
};

// The two paths of a header line's rest when git has quoted one or both of them:
// `"a/x" "b/y"`, `"a/x" b/y` or `a/x "b/y"`.
std::optional<PathPair> quotedHeaderPaths(QStringView rest)
{
    const auto pair = [](QStringView oldName, QStringView newName) {
        return PathPair { GitPath::withoutPrefix(oldName, u"a/").toString(),
            GitPath::withoutPrefix(newName, u"b/").toString() };
    };
    // In `"a/x" b/y` the length covers the quoted piece with its quotes, so what follows is `
    // b/y`, and the unquoted second name is taken as it stands.
    if (const auto first = GitPath::readQuoted(rest)) {
        const QStringView after = rest.sliced(first->length);
        if (!after.startsWith(u' '))
            return std::nullopt;
        const QStringView second = after.sliced(1);
        if (!second.startsWith(u'"'))
            return pair(first->path, second);
        if (const auto newName = GitPath::unquoted(second))
            return pair(first->path, *newName);
        // A second name that opens with a quote but cannot be read gives up the quoted reading,
        // and headerPaths then tries the plain form.
        return std::nullopt;
    }
    if (!rest.startsWith(u"a/") || !rest.endsWith(u'"'))
        return std::nullopt;
    // Each ` "b/` is a possible border between the names; the first whose remainder unquotes ends
    // the old path.
    for (qsizetype space = rest.indexOf(u" \"b/"); space >= 0; space = rest.indexOf(u" \"b/", space + 1)) {
        if (const auto newName = GitPath::unquoted(rest.sliced(space + 1)))
            return pair(rest.first(space), *newName);
    }
    return std::nullopt;
}

PathPair headerPaths(QStringView rest)
{
    if (auto quoted = quotedHeaderPaths(rest))
        return std::move(*quoted);
    const qsizetype separator = rest.indexOf(u" b/");
    // For `a/x b/y` the separator is at 3, so the old path is one character from 2, "x", and the
    // new path starts at 6, "y". Requiring "a/" at the front also keeps that length from going
    // negative.
    if (rest.startsWith(u"a/") && separator >= 0)
        return { rest.sliced(2, separator - 2).toString(), rest.sliced(separator + 3).toString() };
    const QString whole = rest.toString();
    return { whole, whole };
}

bool isLockFileName(QStringView name)
{
    static constexpr std::array<QStringView, 13> lockFiles { u"package-lock.json", u"yarn.lock", u"pnpm-lock.yaml",
        u"Cargo.lock", u"Gemfile.lock", u"poetry.lock", u"uv.lock", u"go.sum", u"Package.resolved", u"composer.lock",
        u"Podfile.lock", u"flake.lock", u"bun.lock" };
    // The whole name must match, letter case included, so "my-yarn.lock" is not a lock file here.
    return std::find(lockFiles.begin(), lockFiles.end(), name) != lockFiles.end();
}

}

DiffFile DiffFile::fromGitHeader(QStringView line)
{
    // sizeof counts the terminating null, hence the minus one, which leaves 11.
    static constexpr qsizetype headerLength = sizeof("diff --git ") - 1;
    // Taking the smaller length keeps the slice in range: a line shorter than the prefix gives two
    // empty paths.
    PathPair paths = headerPaths(line.sliced(std::min(headerLength, line.size())));
    DiffFile file;
    file.oldPath = std::move(paths.oldPath);
    file.newPath = std::move(paths.newPath);
    return file;
}

bool DiffFile::isLikelyGenerated() const
{
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is the
    // name.
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
    return isLockFileName(name) || name.contains(u".min.") || name.endsWith(u".snap") || name.endsWith(u".pb.go")
        || name.endsWith(u"_pb2.py") || path.contains(u"__generated__") || path.contains(u"/generated/");
}

QByteArrayView DiffFile::lineAt(qint64 offset) const
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // An offset outside the bytes is pulled to the nearest end, so one past the end gives an empty
    // line instead of a read out of range.
    const qsizetype begin = std::clamp<qsizetype>(offset, 0, size);
    const void *lineFeed = std::memchr(data + begin, '\n', size_t(size - begin));
    qsizetype end = lineFeed ? static_cast<const char *>(lineFeed) - data : size;
    // In "ab\r\nc" offset 0 finds the line feed at 3 and steps back to 2, giving "ab"; offset 4
    // finds none and gives "c". Testing end against begin first keeps an empty line from looking
    // at the byte before it.
    if (end > begin && data[end - 1] == '\r')
        --end;
    return QByteArrayView(data + begin, end - begin);
}

QByteArrayView DiffFile::textBytes(const DiffLine &line) const
{
    return lineAt(line.textOffset);
}

QString DiffFile::text(const DiffLine &line) const
{
    // Ill-formed bytes show up as U+FFFD here, while textBytes still gives them unchanged.
    return LossyUtf8::decode(textBytes(line));
}

QByteArrayView DiffFile::headerBytes(const DiffHunk &hunk) const
{
    return lineAt(hunk.headerOffset);
}

QString DiffFile::header(const DiffHunk &hunk) const
{
    return LossyUtf8::decode(headerBytes(hunk));
}

namespace {

bool sameHunkFields(const DiffHunk &a, const DiffHunk &b)
{
    // Equal line counts are what lets the caller walk both line lists with one index. The header
    // offset is left out because equal hunks may lie at different places.
    return a.oldStart == b.oldStart && a.oldCount == b.oldCount && a.newStart == b.newStart && a.newCount == b.newCount
        && a.lines.size() == b.lines.size();
}

}

bool DiffFile::operator==(const DiffFile &other) const
{
    // The plain fields settle most differences before any text is read, and the equal hunk counts
    // keep the index into the other list in range.
    if (oldPath != other.oldPath || newPath != other.newPath || path != other.path || status != other.status
        || isBinary != other.isBinary || additions != other.additions || deletions != other.deletions
        || lineCount != other.lineCount || hunks.size() != other.hunks.size())
        return false;
    // Lines of one parse compare by where their text lies.
    const bool sameBytes = m_bytes.isSharedWith(other.m_bytes);
    for (qsizetype h = 0; h < hunks.size(); ++h) {
        const DiffHunk &hunk = hunks[h];
        const DiffHunk &otherHunk = other.hunks[h];
        // The same offset in shared bytes must be the same header, so its bytes are not read.
        // Otherwise the texts decide, since equal headers may lie at different offsets.
        if (!sameHunkFields(hunk, otherHunk)
            || (!(sameBytes && hunk.headerOffset == otherHunk.headerOffset)
                && headerBytes(hunk) != other.headerBytes(otherHunk)))
            return false;
        for (qsizetype i = 0; i < hunk.lines.size(); ++i) {
            const DiffLine line = hunk.lines[i];
            const DiffLine otherLine = otherHunk.lines[i];
            if (line.kind != otherLine.kind || line.oldLine != otherLine.oldLine || line.newLine != otherLine.newLine)
                return false;
            if (!(sameBytes && line.textOffset == otherLine.textOffset)
                && textBytes(line) != other.textBytes(otherLine))
                return false;
        }
    }
    return true;
}

size_t qHash(const DiffFile &file, size_t seed)
{
    // The hash takes in the fields that equality compares and no offsets; equal files from
    // different parses would otherwise hash differently and be missed in a hash table.
    seed = qHashMulti(seed, file.oldPath, file.newPath, file.path, int(file.status), file.isBinary);
    QtPrivate::QHashCombine combine;
    seed = combine(seed, file.hunks.size());
    for (const DiffHunk &hunk : file.hunks) {
        // Hashing the number of lines makes it count where one hunk ends and the next begins.
        seed = qHashMulti(seed, file.headerBytes(hunk), hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount,
            hunk.lines.size());
        for (const DiffLine &line : hunk.lines) {
            seed = qHashMulti(seed, rawValue(line.kind), file.textBytes(line));
            // A missing line number hashes differently from a present one, so the two numbers also
            // tell apart lines of equal text.
            seed = DiffHashing::hashOptional(line.oldLine, seed);
            seed = DiffHashing::hashOptional(line.newLine, seed);
        }
    }
    return qHashMulti(seed, file.additions, file.deletions, file.lineCount);
}
