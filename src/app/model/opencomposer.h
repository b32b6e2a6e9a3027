#pragma once

#include "jsonreader.h"
#include "reviewenums.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A comment composer left open in a pull request's diff with text in it: where it stands (a new
// comment on lines of one side of a file, or a reply to a thread) and the text typed so far. The
// pull request keeps it until the text is added, sent or dropped, so that it outlives the diff
// pane and the process. Line numbers are on `side`; `anchor` is where a range was started.
struct OpenComposer
{
    QString path;
    DiffSide side = DiffSide::right;
    qint64 anchor = 0;
    qint64 line = 0;
    std::optional<qint64> startLine;
    std::optional<qint64> replyTo; // the id of the thread's first comment
    QString text;

    // A JSON object with the keys "path", "side" (GitHub's "LEFT" or "RIGHT"), "anchor", "line",
    // "text", and "startLine" and "replyTo" when present.
    QByteArray encode() const;
    // Throws DecodingError when a key is missing or of another type.
    static OpenComposer decode(QByteArrayView json);

    bool operator==(const OpenComposer &) const = default;
};
