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

// Past this many UTF-16 units a body is cut: GitHub's longest comment fits whole even when every
// character of it takes two units. Longer bodies come only from a server, proxy or cache gone
// wrong, and would take seconds and gigabytes to lay out.
inline constexpr qsizetype maxShownLength = 2 * maxMarkdownLength;

// The body as shown: as written, or past maxShownLength cut (never inside a surrogate pair) and
// followed by a note of how much is left out. A cut body is longer than markdown is read for,
// so it shows as plain text.
QString shownText(const QString &text);

// Whether the body is cheap enough to read as markdown.
bool withinBudget(const QString &text);

// The body as a document in the font: read as inline markdown when `markdown` is true (and
// the reader accepts it), otherwise plain text.
std::unique_ptr<QTextDocument> document(const QString &text, bool markdown, const QFont &font = QFont());

}
