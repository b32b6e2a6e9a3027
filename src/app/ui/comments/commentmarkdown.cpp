/*
 * Turns a comment body into a QTextDocument in which only inline markdown takes effect. The body
 * is rewritten line by line so that Qt's reader meets no block syntax, then read, and then its
 * images are swapped for text. shownText() and withinBudget() stand apart: document() calls
 * neither, so its caller applies them first and passes the choice as `markdown`. Nothing is kept
 * between calls.
 */
#include "commentmarkdown.h"

#include "inertdocument.h"
#include "links.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

namespace CommentMarkdown {

namespace {

// Whether a line, read as markdown, would start a block.
bool startsBlock(QStringView line)
{
    // Leading spaces must already be gone, as inertLine() sees to: the first character decides
    // which rule applies.
    if (line.isEmpty())
        return false;
    const QChar first = line.front();
    const auto onlyOf = [&](QChar c) {
        for (QChar u : line) {
            if (u != c && u != QLatin1Char(' '))
                return false;
        }
        return true;
    };
    // The end of the line counts as a space, because a bare "#" or "-" is already an empty heading
    // or list item.
    const auto followedBySpace = [&](qsizetype at) { return at >= line.size() || line[at] == QLatin1Char(' '); };
    if (first == QLatin1Char('>') || first == QLatin1Char('|'))
        return true;
    // "## Title" matches; "#123" does not, since a digit follows the mark, and neither do seven
    // marks in a row.
    if (first == QLatin1Char('#')) {
        qsizetype n = 0;
        while (n < line.size() && line[n] == QLatin1Char('#'))
            ++n;
        return n <= 6 && followedBySpace(n);
    }
    // "* item" and "***" match, while "**bold**" does not: its second character is no space and
    // the "b" ends onlyOf(), so the emphasis still works.
    if (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        return followedBySpace(1) || onlyOf(first);
    // A row of "=" under a line would make that line a heading, and a row of "_" draws a rule.
    if (first == QLatin1Char('=') || first == QLatin1Char('_'))
        return onlyOf(first);
    if (first == QLatin1Char('`') || first == QLatin1Char('~'))
        return line.startsWith(QString(3, first));
    // "12. x" matches; "3.14" does not, because a digit follows the point.
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    return digits > 0 && digits < line.size() && (line[digits] == QLatin1Char('.') || line[digits] == QLatin1Char(')'))
        && followedBySpace(digits + 1);
}

// One line made inert for the block parser: spaces kept as no-break spaces where they would
// collapse or indent, and a leading block marker escaped.
QString inertLine(QStringView line)
{
    QString result;
    qsizetype i = 0;
    // Four ordinary spaces would open a code block and fewer would be dropped.
    while (i < line.size() && line[i] == QLatin1Char(' ')) {
        result += QChar(0x00A0);
        ++i;
    }
    const QStringView rest = line.mid(i);
    const qsizetype digits = [&] {
        qsizetype n = 0;
        while (n < rest.size() && rest[n].isDigit())
            ++n;
        return n;
    }();
    if (startsBlock(rest)) {
        // A backslash does not escape a digit, so it goes before the delimiter: "1. x" becomes
        // "1\. x". A block start that begins with digits can only be a numbered item.
        if (digits > 0)
            result += rest.left(digits) + QLatin1Char('\\') + rest.mid(digits);
        else
            result += QLatin1Char('\\') + rest.toString();
    } else {
        result += rest;
    }
    // Runs of spaces inside the line: every second space becomes a no-break space.
    QString spaced;
    spaced.reserve(result.size());
    bool previousSpace = false;
    for (QChar c : std::as_const(result)) {
        // The flag is reset after each replacement, so the two kinds alternate: four spaces become
        // space, no-break, space, no-break. The ordinary ones that remain still let the line wrap.
        if (c == QLatin1Char(' ') && previousSpace) {
            spaced += QChar(0x00A0);
            previousSpace = false;
            continue;
        }
        previousSpace = c == QLatin1Char(' ');
        spaced += c;
    }
    return spaced;
}

} // namespace

QString shownText(const QString &text)
{
    if (text.size() <= maxShownLength)
        return text;
    qsizetype cut = maxShownLength;
    // If unit 131071 is the first half of a pair, the cut moves from 131072 to 131071, and the
    // note gives that smaller count.
    if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        --cut;
    const QLocale locale;
    return text.left(cut) + QStringLiteral("\n\n[This comment is too long to show: only the first ")
        + locale.toString(cut) + QStringLiteral(" of its ") + locale.toString(text.size())
        + QStringLiteral(" characters are shown.]");
}

bool withinBudget(const QString &text)
{
    if (text.size() > maxMarkdownLength)
        return false;
    // The reader's cost grows faster than the text with the number of places an inline span
    // or an automatic link could start: count them.
    qsizetype openers = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('*') || c == QLatin1Char('`') || c == QLatin1Char('~') || c == QLatin1Char('@'))
            ++openers;
        else if (c == QLatin1Char(':') && QStringView(text).mid(i + 1, 2) == u"//")
            ++openers;
        else if ((c == QLatin1Char('w') || c == QLatin1Char('W'))
            && QStringView(text).mid(i, 4).compare(u"www.", Qt::CaseInsensitive) == 0)
            ++openers;
    }
    return openers <= maxOpeners;
}

namespace {

// The markdown that reads as inline spans only: block markers escaped, spaces kept, every line
// break a hard break.
QString inlineMarkdown(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString markdown;
    markdown.reserve(text.size() + lines.size() * 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString inert = inertLine(line);
        // A blank line would end the paragraph, and a marker after it would count as a new block's
        // start. The no-break space keeps the body one paragraph: "a", blank, "b" stays three
        // lines.
        markdown += inert.isEmpty() ? QString(QChar(0x00A0)) : inert;
        // The last line gets no break, as a backslash with nothing after it would show.
        if (i + 1 < lines.size())
            markdown += QStringLiteral("\\\n");
    }
    return markdown;
}

// Images become their alternative text (or their address), a link when the address is a web
// link: nothing is ever fetched for them.
void replaceImages(QTextDocument &document)
{
    // Positions are gathered first, because replacing text changes the very blocks and fragments
    // being walked.
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                // Adjacent images of equal format share one fragment, each taking one character.
                for (int i = 0; i < fragment.length(); ++i)
                    positions.append(fragment.position() + i);
            }
        }
    }
    // Back to front: a replacement can be longer than the one character it takes, which would
    // shift every position after it.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(*it);
        cursor.setPosition(*it + 1, QTextCursor::KeepAnchor);
        const QTextImageFormat image = cursor.charFormat().toImageFormat();
        const QString address = image.name();
        QString alt = image.property(QTextFormat::ImageAltText).toString();
        if (alt.isEmpty())
            alt = address;
        // Starting from the image's own format keeps what surrounds it, such as bold or an
        // enclosing link; the object properties must go, or the text would still count as an
        // image.
        QTextCharFormat text = image;
        for (int property : { int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageTitle),
                 int(QTextFormat::ImageAltText), int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight),
                 int(QTextFormat::ImageQuality) })
            text.clearProperty(property);
        if (Links::isWebLink(QUrl(address, QUrl::StrictMode))) {
            text.setAnchor(true);
            text.setAnchorHref(address);
            text.setFontUnderline(true);
        }
        cursor.insertText(alt, text);
    }
}

} // namespace

std::unique_ptr<QTextDocument> document(const QString &text, bool markdown, const QFont &font)
{
    auto document = std::make_unique<InertDocument>();
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    if (markdown) {
        document->setMarkdown(inlineMarkdown(text),
            QTextDocument::MarkdownFeatures(QTextDocument::MarkdownNoHTML | QTextDocument::MarkdownDialectGitHub));
        replaceImages(*document);
    }
    // The fallback takes the body as given, not the rewritten markdown, so no added backslash
    // shows.
    if (!markdown || (document->isEmpty() && !text.isEmpty()))
        document->setPlainText(text);
    return document;
}

}
