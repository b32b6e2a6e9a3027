#include "diffparser.h"

#include "gitpath.h"

#include <limits>
#include <vector>

namespace DiffParser {

namespace {

constexpr QStringView devNull = u"/dev/null";

// Line numbers and remaining counts come from the hunk header and may sit at the edge of the
// 64-bit range: they stop there instead of overflowing.
qint64 risen(qint64 value) { return value == std::numeric_limits<qint64>::max() ? value : value + 1; }
qint64 fallen(qint64 value) { return value == std::numeric_limits<qint64>::min() ? value : value - 1; }

// A remark such as "\ No newline at end of file": the text after the backslash and its spaces.
QString remark(QStringView line)
{
    qsizetype start = 1;
    while (start < line.size() && line[start] == u' ')
        ++start;
    return line.sliced(start).toString();
}

// The path of a "--- " or "+++ " line's rest: up to the first tab after any leading tabs,
// unquoted, and without `prefix` (the "/dev/null" of an absent side is kept as it is).
QString path(QStringView value, QStringView prefix)
{
    qsizetype begin = 0;
    while (begin < value.size() && value[begin] == u'\t')
        ++begin;
    if (begin < value.size()) {
        const qsizetype tab = value.indexOf(u'\t', begin);
        value = value.sliced(begin, (tab < 0 ? value.size() : tab) - begin);
    }
    QString unquotedPath;
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        if (auto unquoted = GitPath::unquoted(value))
            unquotedPath = std::move(*unquoted);
        else
            unquotedPath = value.sliced(1, value.size() - 2).toString();
        value = unquotedPath;
    }
    if (value == devNull)
        return value.toString();
    return GitPath::withoutPrefix(value, prefix).toString();
}

// The path of a "rename from " or "rename to " line's rest, unquoted when git quoted it.
QString renamePath(QStringView value) { return GitPath::unquoted(value).value_or(value.toString()); }

// The state of one forward pass over the lines.
class Reader
{
public:
    void read(QStringView line)
    {
        if (!readBodyLine(line))
            readHeaderLine(line);
    }

    QList<DiffFile> finish()
    {
        finishFile();
        return std::move(m_files);
    }

private:
    // A line of the current hunk's body while the hunk still expects lines; false when the line
    // is something else.
    bool readBodyLine(QStringView line)
    {
        if (!m_hunk || (m_oldRemaining <= 0 && m_newRemaining <= 0))
            return false;
        switch (line.isEmpty() ? u' ' : line.front().unicode()) {
        case u' ':
            append(DiffLine::Kind::context, line, m_oldNext, m_newNext);
            m_oldNext = risen(m_oldNext);
            m_newNext = risen(m_newNext);
            m_oldRemaining = fallen(m_oldRemaining);
            m_newRemaining = fallen(m_newRemaining);
            return true;
        case u'+':
            append(DiffLine::Kind::addition, line, std::nullopt, m_newNext);
            m_newNext = risen(m_newNext);
            m_newRemaining = fallen(m_newRemaining);
            return true;
        case u'-':
            append(DiffLine::Kind::deletion, line, m_oldNext, std::nullopt);
            m_oldNext = risen(m_oldNext);
            m_oldRemaining = fallen(m_oldRemaining);
            return true;
        case u'\\':
            appendRemark(line);
            return true;
        default:
            m_oldRemaining = 0;
            m_newRemaining = 0;
            return false;
        }
    }

    void readHeaderLine(QStringView line)
    {
        if (line.startsWith(u"diff --git ")) {
            finishFile();
            m_file = DiffFile::fromGitHeader(line);
            return;
        }
        if (!m_file)
            return;
        DiffFile &file = *m_file;
        if (line.startsWith(u'\\')) {
            if (m_hunk)
                appendRemark(line);
        } else if (line.startsWith(u"@@")) {
            beginHunk(line);
        } else if (line.startsWith(u"--- ")) {
            file.oldPath = path(line.sliced(4), u"a/");
        } else if (line.startsWith(u"+++ ")) {
            file.newPath = path(line.sliced(4), u"b/");
        } else if (line.startsWith(u"new file mode")) {
            file.status = DiffFile::Status::added;
        } else if (line.startsWith(u"deleted file mode")) {
            file.status = DiffFile::Status::deleted;
        } else if (line.startsWith(u"rename from ")) {
            file.oldPath = renamePath(line.sliced(12));
            file.status = DiffFile::Status::renamed;
        } else if (line.startsWith(u"rename to ")) {
            file.newPath = renamePath(line.sliced(10));
            file.status = DiffFile::Status::renamed;
        } else if (line.startsWith(u"Binary files") || line.startsWith(u"GIT binary patch")) {
            file.isBinary = true;
        }
    }

    // Appends a body line; `line` still holds its one-character marker.
    void append(DiffLine::Kind kind, QStringView line, std::optional<qint64> oldLine, std::optional<qint64> newLine)
    {
        m_lines.push_back({kind, line.isEmpty() ? QString() : line.sliced(1).toString(), oldLine, newLine});
        m_additions += kind == DiffLine::Kind::addition;
        m_deletions += kind == DiffLine::Kind::deletion;
    }

    void appendRemark(QStringView line)
    {
        m_lines.push_back({DiffLine::Kind::meta, remark(line), std::nullopt, std::nullopt});
    }

    void beginHunk(QStringView header)
    {
        closeHunk();
        m_hunk = DiffHunk::fromHeader(header);
        if (!m_hunk)
            return;
        m_oldNext = m_hunk->oldStart;
        m_oldRemaining = m_hunk->oldCount;
        m_newNext = m_hunk->newStart;
        m_newRemaining = m_hunk->newCount;
    }

    // Moves the current hunk, with its lines in a list of their exact size, into the file.
    void closeHunk()
    {
        if (!m_hunk)
            return;
        m_hunk->lines.reserve(qsizetype(m_lines.size()));
        for (DiffLine &line : m_lines)
            m_hunk->lines.append(std::move(line));
        m_lineCount += m_hunk->lines.size();
        m_lines.clear();
        m_file->hunks.append(std::move(*m_hunk));
        m_hunk.reset();
    }

    void finishFile()
    {
        if (!m_file)
            return;
        closeHunk();
        DiffFile &file = *m_file;
        if (file.oldPath == devNull)
            file.status = DiffFile::Status::added;
        if (file.newPath == devNull)
            file.status = DiffFile::Status::deleted;
        file.path = file.status == DiffFile::Status::deleted ? file.oldPath : file.newPath;
        file.additions = std::exchange(m_additions, 0);
        file.deletions = std::exchange(m_deletions, 0);
        file.lineCount = std::exchange(m_lineCount, 0);
        m_files.append(std::move(file));
        m_file.reset();
    }

    QList<DiffFile> m_files;
    std::optional<DiffFile> m_file;
    std::optional<DiffHunk> m_hunk;
    std::vector<DiffLine> m_lines; // the current hunk's lines, moved into it when it closes
    qint64 m_oldNext = 0;
    qint64 m_newNext = 0;
    qint64 m_oldRemaining = 0;
    qint64 m_newRemaining = 0;
    // Counts of the current file's lines.
    qint64 m_additions = 0;
    qint64 m_deletions = 0;
    qint64 m_lineCount = 0;
};

}

QList<DiffFile> parse(QStringView text)
{
    Reader reader;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        QStringView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        reader.read(line);
        if (end < 0)
            break;
        start = end + 1;
    }
    return reader.finish();
}

}
