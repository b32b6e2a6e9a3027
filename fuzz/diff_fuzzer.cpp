// Feeds arbitrary bytes through the whole diff pipeline from the download to the diff view: the
// UTF-8 repair, parse, pair, changed ranges, highlighting. Besides crashes and sanitizer reports
// it traps on broken invariants.
#include "diffparser.h"
#include "inlinediff.h"
#include "lossyutf8.h"
#include "syntaxhighlighter.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Unlike `assert`, this also stops in builds with NDEBUG, and the fuzzer keeps the input that led
// to it as a crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Without ranges there is nothing to check. Otherwise both start at the same offset, since the
// text before the change is common to both lines; a length of 0 is allowed on either side.
void checkRanges(const QString &oldText, const QString &newText)
{
    const auto ranges = InlineDiff::changedRanges(oldText, newText);
    if (!ranges)
        return;
    require(ranges->oldRange.location == ranges->newRange.location);
    require(ranges->oldRange.location >= 0 && ranges->oldRange.length >= 0 && ranges->newRange.length >= 0);
    require(ranges->oldRange.end() <= oldText.size() && ranges->newRange.end() <= newText.size());
}

// A line's text lies inside the diff, on one line, and decodes without loss: the repaired bytes
// are well-formed UTF-8.
void checkText(const DiffFile &file, const DiffLine &line)
{
    const QByteArrayView bytes = file.textBytes(line);
    // Compares addresses, so the view must point into the file's own buffer and not into a copy.
    require(bytes.data() >= file.bytes().constData() && bytes.data() + bytes.size() <= file.bytes().constEnd());
    require(!bytes.contains('\n'));
    require(bytes.isValidUtf8());
    require(LossyUtf8::decode(bytes).toUtf8() == bytes);
}

// Tokens must come in order, without overlap and never empty. After a token that ends at 3 the
// next may start at 3, but not at 2.
void checkTokens(const SyntaxHighlighter &highlighter, const QString &line)
{
    qint64 previousEnd = 0;
    for (const SyntaxHighlighter::Token &token : highlighter.tokens(line)) {
        require(token.range.location >= previousEnd && token.range.length > 0);
        previousEnd = token.range.end();
        require(previousEnd <= line.size());
    }
}

// The pairs hold indexes into `hunk.lines`. Both sides must rise strictly from pair to pair, so no
// line belongs to two pairs; starting from -1 lets index 0 through and rejects negative ones.
void checkHunk(const DiffFile &file, const DiffHunk &hunk)
{
    qint64 previousDeletion = -1;
    qint64 previousAddition = -1;
    for (const LinePair &pair : hunk.pairedLines()) {
        require(pair.deletion > previousDeletion && pair.addition > previousAddition);
        // The deletion comes before its addition, so the one upper bound covers both indexes. This
        // has to hold before the lines are read below.
        require(pair.addition > pair.deletion && pair.addition < hunk.lines.size());
        require(hunk.lines[pair.deletion].kind == DiffLine::Kind::deletion);
        require(hunk.lines[pair.addition].kind == DiffLine::Kind::addition);
        previousDeletion = pair.deletion;
        previousAddition = pair.addition;
        checkRanges(file.text(hunk.lines[pair.deletion]), file.text(hunk.lines[pair.addition]));
    }
}

// Recounts the file from its hunks and compares the result with the totals the parser stored.
// `other` highlights the same lines by a second path, so that a language is tried even when the
// diff's own path names none.
void checkFile(const DiffFile &file, const SyntaxHighlighter &other)
{
    const SyntaxHighlighter highlighter(file.path);
    qint64 additions = 0;
    qint64 deletions = 0;
    qint64 lines = 0;
    for (const DiffHunk &hunk : file.hunks) {
        checkHunk(file, hunk);
        // A hunk must keep no spare capacity, so a change to how the parser fills the list must
        // still trim it.
        require(hunk.lines.capacity() == hunk.lines.size());
        for (const DiffLine &line : hunk.lines) {
            checkText(file, line);
            additions += line.kind == DiffLine::Kind::addition;
            deletions += line.kind == DiffLine::Kind::deletion;
            // A context line has both numbers, a deletion only the old one, an addition only the
            // new one, and a line of another kind neither.
            require(line.oldLine.has_value()
                == (line.kind == DiffLine::Kind::context || line.kind == DiffLine::Kind::deletion));
            require(line.newLine.has_value()
                == (line.kind == DiffLine::Kind::context || line.kind == DiffLine::Kind::addition));
            const QString text = file.text(line);
            checkTokens(highlighter, text);
            checkTokens(other, text);
        }
        lines += hunk.lines.size();
    }
    require(additions == file.additions && deletions == file.deletions && lines == file.lineCount);
    require(file.path == (file.status == DiffFile::Status::deleted ? file.oldPath : file.newPath));
    (void)file.isLikelyGenerated();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static constexpr std::array<QStringView, 15> samplePaths { u"a.swift", u"a.ts", u"a.py", u"a.go", u"a.rs", u"a.rb",
        u"a.java", u"a.cpp", u"a.sh", u"a.sql", u"a.gql", u"a.yaml", u"a.json", u"a.css", u"Makefile" };
    // The first byte picks the second highlighter and still remains part of the diff. Input
    // starting with "d" (100) gives 100 % 15 = 10, which is `a.gql`; empty input takes the first
    // path.
    const SyntaxHighlighter other(samplePaths[size == 0 ? 0 : data[0] % samplePaths.size()]);
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray bytes = LossyUtf8::repaired(raw);
    require(QByteArrayView(bytes).isValidUtf8());
    // The parser repairs what it reads as the repair before it would.
    const QList<DiffFile> files = DiffParser::parse(raw);
    require(files == DiffParser::parse(bytes));
    for (const DiffFile &file : files) {
        // Each file refers to the whole repaired diff, not just to its own section.
        require(file.bytes() == bytes);
        checkFile(file, other);
    }
    return 0;
}
