#pragma once

#include "diffhunk.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One file of a diff with its hunks. Identified by `path`. The lines' texts stay in the diff's
// UTF-8 bytes, which every file of one parse shares; a line's text is decoded when asked for.
struct DiffFile
{
    enum class Status { added, deleted, modified, renamed };

    QString oldPath; // without "a/"; "/dev/null" when the file did not exist
    QString newPath; // without "b/"; "/dev/null" when the file no longer exists
    QString path; // oldPath for a deleted file, else newPath; set when the file is complete
    Status status = Status::modified;
    bool isBinary = false; // binary files come without hunks
    QList<DiffHunk> hunks;
    qint64 additions = 0;
    qint64 deletions = 0;
    qint64 lineCount = 0; // lines of every kind over all hunks

    // A file with the paths of a "diff --git a/OLD b/NEW" line and everything else at its initial
    // value. Without the a/ and b/ prefixes both paths are the whole rest of the line.
    static DiffFile fromGitHeader(QStringView line);

    const QString &id() const { return path; }

    // The text of one of this file's lines, without its marker (for a meta line, the remark).
    QString text(const DiffLine &line) const;
    // The same text as the UTF-8 bytes of the diff; valid until the file goes.
    QByteArrayView textBytes(const DiffLine &line) const;
    // The whole header line of one of this file's hunks, as written.
    QString header(const DiffHunk &hunk) const;
    QByteArrayView headerBytes(const DiffHunk &hunk) const;

    // The diff bytes the lines point into.
    const QByteArray &bytes() const { return m_bytes; }
    void setBytes(QByteArray bytes) { m_bytes = std::move(bytes); }

    // Whether the file looks machine-made (a lock file, minified or generated source, snapshot),
    // judged by its path alone.
    bool isLikelyGenerated() const;

    // Field by field, hunk headers by their text and lines by their kind, numbers and text (not
    // where the text lies).
    bool operator==(const DiffFile &other) const;

private:
    // The line of the diff bytes that begins at `offset`, without its line feed and a carriage
    // return before it.
    QByteArrayView lineAt(qint64 offset) const;

    QByteArray m_bytes;
};
Q_DECLARE_TYPEINFO(DiffFile, Q_RELOCATABLE_TYPE);

size_t qHash(const DiffFile &file, size_t seed = 0);
