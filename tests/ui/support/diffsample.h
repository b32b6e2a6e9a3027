/*
 * Builds diff text and comment objects from a few arguments, so that a test spells out only what
 * it is about. The text from file() can go through parse() to become DiffFile objects, while
 * comment(), thread() and draft() make items whose path, line and side should match that diff if
 * they are to sit on it.
 */
#pragma once

#include "commentthread.h"
#include "diffparser.h"
#include "draftcomment.h"
#include "reviewcomment.h"

#include <QList>
#include <QString>

// Small diffs and comments for the diff pane's tests.
namespace DiffSample {

inline QList<DiffFile> parse(const QString &text)
{
    return DiffParser::parse(text.toUtf8());
}

// A file of `path` with one hunk holding the given body lines (each with its marker).
inline QString file(const QString &path, const QStringList &body, int oldStart = 1, int newStart = 1)
{
    // The hunk header needs line counts that agree with the body. A context line counts on both
    // sides and a backslash marker line on neither: " a", "-b", "+c", "+d" give 2 old and 3 new
    // lines, so "@@ -1,2 +1,3 @@".
    int oldCount = 0;
    int newCount = 0;
    for (const QString &line : body) {
        if (line.startsWith(QLatin1Char('\\')))
            continue;
        if (!line.startsWith(QLatin1Char('+')))
            ++oldCount;
        if (!line.startsWith(QLatin1Char('-')))
            ++newCount;
    }
    // The body is appended after the arg() calls, so a percent sign in it is never taken for a
    // placeholder.
    return QStringLiteral(
               "diff --git a/%1 b/%1\nindex 1111111..2222222 100644\n--- a/%1\n+++ b/%1\n@@ -%2,%3 +%4,%5 @@\n")
               .arg(path)
               .arg(oldStart)
               .arg(oldCount)
               .arg(newStart)
               .arg(newCount)
        + body.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline ReviewComment comment(qint64 id, const QString &path, std::optional<qint64> line, DiffSide side,
    const QString &body = QStringLiteral("Looks odd"), std::optional<qint64> inReplyTo = {})
{
    ReviewComment c;
    c.id = id;
    c.path = path;
    c.line = line;
    c.side = side;
    c.body = body;
    c.author = QStringLiteral("bob");
    // A fixed time keeps results independent of the clock.
    c.createdAt = Date::fromUnix(1714557600);
    c.inReplyTo = inReplyTo;
    return c;
}

inline CommentThread thread(qint64 id, const QString &path, std::optional<qint64> line, DiffSide side)
{
    return CommentThread { { comment(id, path, line, side) } };
}

inline DraftComment draft(const QString &path, qint64 line, DiffSide side, std::optional<qint64> startLine = {})
{
    // The start line comes before the side here, but last in draft(), where it is optional.
    return DraftComment::make(path, line, startLine, side, QStringLiteral("Please rename"));
}

}
