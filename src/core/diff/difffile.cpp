#include "difffile.h"

#include "diffhashing.h"
#include "gitpath.h"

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
        return PathPair{GitPath::withoutPrefix(oldName, u"a/").toString(),
                        GitPath::withoutPrefix(newName, u"b/").toString()};
    };
    if (const auto first = GitPath::readQuoted(rest)) {
        const QStringView after = rest.sliced(first->length);
        if (!after.startsWith(u' '))
            return std::nullopt;
        const QStringView second = after.sliced(1);
        if (!second.startsWith(u'"'))
            return pair(first->path, second);
        if (const auto newName = GitPath::unquoted(second))
            return pair(first->path, *newName);
        return std::nullopt;
    }
    if (!rest.startsWith(u"a/") || !rest.endsWith(u'"'))
        return std::nullopt;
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
    if (rest.startsWith(u"a/") && separator >= 0)
        return {rest.sliced(2, separator - 2).toString(), rest.sliced(separator + 3).toString()};
    const QString whole = rest.toString();
    return {whole, whole};
}

bool isLockFileName(QStringView name)
{
    static constexpr std::array<QStringView, 13> lockFiles{
        u"package-lock.json", u"yarn.lock",     u"pnpm-lock.yaml",   u"Cargo.lock",    u"Gemfile.lock",
        u"poetry.lock",       u"uv.lock",       u"go.sum",           u"Package.resolved", u"composer.lock",
        u"Podfile.lock",      u"flake.lock",    u"bun.lock"};
    return std::find(lockFiles.begin(), lockFiles.end(), name) != lockFiles.end();
}

}

DiffFile DiffFile::fromGitHeader(QStringView line)
{
    static constexpr qsizetype headerLength = sizeof("diff --git ") - 1;
    PathPair paths = headerPaths(line.sliced(std::min(headerLength, line.size())));
    DiffFile file;
    file.oldPath = std::move(paths.oldPath);
    file.newPath = std::move(paths.newPath);
    return file;
}

bool DiffFile::isLikelyGenerated() const
{
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
    return isLockFileName(name) || name.contains(u".min.") || name.endsWith(u".snap") || name.endsWith(u".pb.go")
        || name.endsWith(u"_pb2.py") || path.contains(u"__generated__") || path.contains(u"/generated/");
}

size_t qHash(const DiffFile &file, size_t seed)
{
    seed = qHashMulti(seed, file.oldPath, file.newPath, file.path, int(file.status), file.isBinary);
    seed = DiffHashing::hashList(file.hunks, seed);
    return qHashMulti(seed, file.additions, file.deletions, file.lineCount);
}
