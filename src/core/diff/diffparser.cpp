#include "diffparser.h"

#include "gitpath.h"
#include "lossyutf8.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace DiffParser {

namespace {

constexpr QStringView devNull = u"/dev/null";

// Line numbers and remaining counts come from the hunk header and may sit at the edge of the
// 64-bit range: they stop there instead of overflowing.
qint64 risen(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? value : value + 1;
}
qint64 fallen(qint64 value)
{
    return value == std::numeric_limits<qint64>::min() ? value : value - 1;
}

// One line of the diff, without its line feed and a carriage return before it.
struct Line
{
    qsizetype begin = 0;
    QByteArrayView bytes;

    bool startsWith(QByteArrayView prefix) const { return bytes.startsWith(prefix); }
    QString text(qsizetype from = 0) const { return LossyUtf8::decode(bytes.sliced(from)); }
};

// Cuts the diff at its line feeds: every line feed ends a line, and the text after the last one
// (empty when the diff ends with a line feed) is the last line.
class LineCutter
{
public:
    explicit LineCutter(QByteArrayView diff)
        : m_data(diff.data())
        , m_size(diff.size())
    { }

    bool atEnd() const { return m_next > m_size; }
    qsizetype remaining() const { return std::max<qsizetype>(m_size - m_next, 0); }

    Line next()
    {
        const qsizetype begin = m_next;
        const void *lineFeed = std::memchr(m_data + begin, '\n', size_t(m_size - begin));
        const qsizetype end = lineFeed ? static_cast<const char *>(lineFeed) - m_data : m_size;
        m_next = end + 1;
        const qsizetype length = end - begin - (end > begin && m_data[end - 1] == '\r' ? 1 : 0);
        return { begin, QByteArrayView(m_data + begin, length) };
    }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_next = 0;
};

// Where a remark's text begins: after the backslash and the spaces that follow it.
qsizetype remarkStart(const Line &line)
{
    qsizetype start = 1;
    while (start < line.bytes.size() && line.bytes[start] == ' ')
        ++start;
    return start;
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
QString renamePath(const QString &value)
{
    return GitPath::unquoted(value).value_or(value);
}

// How the body of a hunk reads its lines: the numbers the next lines get and the counts still
// expected on each side.
struct BodyState
{
    qint64 oldNext = 0;
    qint64 newNext = 0;
    qint64 oldRemaining = 0;
    qint64 newRemaining = 0;

    bool expectsLines() const { return oldRemaining > 0 || newRemaining > 0; }

    // Reads one line while the hunk expects lines: its kind, or no kind when the line is no body
    // line (which ends the body).
    std::optional<DiffLine::Kind> read(const Line &line)
    {
        // An empty line is a context line.
        switch (line.bytes.isEmpty() ? ' ' : line.bytes.front()) {
        case ' ':
            oldNext = risen(oldNext);
            newNext = risen(newNext);
            oldRemaining = fallen(oldRemaining);
            newRemaining = fallen(newRemaining);
            return DiffLine::Kind::context;
        case '+':
            newNext = risen(newNext);
            newRemaining = fallen(newRemaining);
            return DiffLine::Kind::addition;
        case '-':
            oldNext = risen(oldNext);
            oldRemaining = fallen(oldRemaining);
            return DiffLine::Kind::deletion;
        case '\\':
            return DiffLine::Kind::meta;
        default:
            oldRemaining = 0;
            newRemaining = 0;
            return std::nullopt;
        }
    }
};

// The state of one forward pass over the lines.
class Reader
{
public:
    explicit Reader(QByteArray diff)
        : m_diff(std::move(diff))
        , m_cutter(m_diff)
    { }

    QList<DiffFile> run()
    {
        while (!m_cutter.atEnd()) {
            const Line line = m_cutter.next();
            if (!readBodyLine(line))
                readHeaderLine(line);
        }
        finishFile();
        m_files.squeeze();
        return std::move(m_files);
    }

private:
    // A line of the current hunk's body while the hunk still expects lines; false when the line
    // is something else.
    bool readBodyLine(const Line &line)
    {
        if (!m_hunk || !m_body.expectsLines())
            return false;
        const qint64 oldNext = m_body.oldNext;
        const qint64 newNext = m_body.newNext;
        const std::optional<DiffLine::Kind> kind = m_body.read(line);
        if (!kind)
            return false;
        switch (*kind) {
        case DiffLine::Kind::context:
            append(*kind, line, oldNext, newNext);
            break;
        case DiffLine::Kind::addition:
            append(*kind, line, std::nullopt, newNext);
            break;
        case DiffLine::Kind::deletion:
            append(*kind, line, oldNext, std::nullopt);
            break;
        case DiffLine::Kind::meta:
            appendRemark(line);
            break;
        }
        return true;
    }

    void readHeaderLine(const Line &line)
    {
        if (line.startsWith("diff --git ")) {
            finishFile();
            m_file = DiffFile::fromGitHeader(line.text());
            return;
        }
        if (!m_file)
            return;
        DiffFile &file = *m_file;
        if (line.startsWith("\\")) {
            if (m_hunk)
                appendRemark(line);
        } else if (line.startsWith("@@")) {
            beginHunk(line);
        } else if (line.startsWith("--- ")) {
            file.oldPath = path(line.text(4), u"a/");
        } else if (line.startsWith("+++ ")) {
            file.newPath = path(line.text(4), u"b/");
        } else if (line.startsWith("new file mode")) {
            file.status = DiffFile::Status::added;
        } else if (line.startsWith("deleted file mode")) {
            file.status = DiffFile::Status::deleted;
        } else if (line.startsWith("rename from ")) {
            file.oldPath = renamePath(line.text(12));
            file.status = DiffFile::Status::renamed;
        } else if (line.startsWith("rename to ")) {
            file.newPath = renamePath(line.text(10));
            file.status = DiffFile::Status::renamed;
        } else if (line.startsWith("Binary files") || line.startsWith("GIT binary patch")) {
            file.isBinary = true;
        }
    }

    // Appends a body line; its text begins after the one-character marker (an empty line has
    // none).
    void append(DiffLine::Kind kind, const Line &line, std::optional<qint64> oldLine, std::optional<qint64> newLine)
    {
        m_lines.append(kind, line.begin + (line.bytes.isEmpty() ? 0 : 1), oldLine, newLine);
        m_additions += kind == DiffLine::Kind::addition;
        m_deletions += kind == DiffLine::Kind::deletion;
    }

    void appendRemark(const Line &line)
    {
        m_lines.append(DiffLine::Kind::meta, line.begin + remarkStart(line), std::nullopt, std::nullopt);
    }

    void beginHunk(const Line &header)
    {
        closeHunk();
        m_hunk = DiffHunk::fromHeader(header.text(), header.begin);
        if (!m_hunk)
            return;
        m_body = { m_hunk->oldStart, m_hunk->newStart, m_hunk->oldCount, m_hunk->newCount };
        m_lines.expect(expectedLines(*m_hunk));
    }

    // How many lines the hunk's header announces, within what the rest of the diff can hold
    // (most lines take two bytes or more) and a bound that a made-up header cannot raise.
    qsizetype expectedLines(const DiffHunk &hunk) const
    {
        constexpr qint64 bound = qint64(1) << 22;
        const qint64 room = std::min<qint64>(bound, m_cutter.remaining() / 2 + 1);
        const auto within = [&](qint64 count) { return std::clamp<qint64>(count, 0, room); };
        return qsizetype(std::min(room, within(hunk.oldCount) + within(hunk.newCount)));
    }

    void closeHunk()
    {
        if (!m_hunk)
            return;
        m_hunk->lines = m_lines.take();
        m_lineCount += m_hunk->lines.size();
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
        file.hunks.squeeze(); // the list grew hunk by hunk: give back what it did not fill
        file.setBytes(m_diff);
        m_files.append(std::move(file));
        m_file.reset();
    }

    const QByteArray m_diff;
    LineCutter m_cutter;
    QList<DiffFile> m_files;
    std::optional<DiffFile> m_file;
    std::optional<DiffHunk> m_hunk;
    DiffLines::Builder m_lines;
    BodyState m_body;
    // Counts of the current file's lines.
    qint64 m_additions = 0;
    qint64 m_deletions = 0;
    qint64 m_lineCount = 0;
};

}

QList<DiffFile> parse(QByteArray diff)
{
    // One pass over the bytes before the lines are read: nearly every diff is well-formed and
    // comes back shared, not copied.
    return Reader(LossyUtf8::repaired(std::move(diff))).run();
}

}
