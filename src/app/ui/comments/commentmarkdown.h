#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

#include <memory>

// Comment bodies as rich text: inline markdown only (bold, italic, code, links, strikethrough);
// block syntax (headings, lists, quotes, code fences) and raw HTML stay literal text, and line
// breaks and runs of spaces stay as written. Images show as their alternative text; the
// documents never load anything. Safe to call on any thread.
namespace CommentMarkdown {

// GitHub's longest comment; anything longer shows as plain text.
inline constexpr qsizetype maxMarkdownLength = 65536;
// Qt's markdown reader takes time that grows faster than linearly with the number of places a
// span or an automatic link could open; past this many the body shows as plain text.
inline constexpr qsizetype maxOpeners = 1500;

// Whether the body is cheap enough to read as markdown.
bool withinBudget(const QString &text);

// The body as a document in the font: read as inline markdown when `markdown` is true (and
// the reader accepts it), otherwise plain text.
std::unique_ptr<QTextDocument> document(const QString &text, bool markdown, const QFont &font = QFont());

}
