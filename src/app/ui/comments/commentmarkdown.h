#pragma once

#include <QString>

// Comment bodies as rich text: inline markdown only (bold, italic, code, links, strikethrough);
// block syntax (headings, lists, quotes, code fences) and raw HTML stay literal text, and line
// breaks and runs of spaces stay as written.
namespace CommentMarkdown {

// The body as HTML for a rich-text label; every character of the body is escaped or formatted.
QString html(const QString &text);

}
