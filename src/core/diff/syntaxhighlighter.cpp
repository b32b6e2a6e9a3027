/*
 * Splits one source line into coloured ranges. The constructor looks up a grammar by file
 * extension; tokens() then makes a fresh Tokenizer for the line, whose run() tries the token kinds
 * in a fixed order at its current position. The matching reader adds a token and returns the index
 * where scanning goes on. Nothing is carried from one line to the next, and plain words and
 * punctuation yield no token.
 */
#include "syntaxhighlighter.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

using Kind = SyntaxHighlighter::Kind;
using Token = SyntaxHighlighter::Token;

bool isAsciiLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
bool isAsciiDigit(char16_t u)
{
    return u >= u'0' && u <= u'9';
}
bool isNameStart(char16_t u)
{
    return isAsciiLetter(u) || u == u'_' || u == u'$';
}
bool isNameUnit(char16_t u)
{
    return isNameStart(u) || isAsciiDigit(u);
}
bool isNumberUnit(char16_t u)
{
    return isNameUnit(u) || u == u'.';
}

// The extension of the path's last component, lower-cased; empty for a name without a dot and
// for a dot-file such as ".json".
QString extension(QStringView path)
{
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is the
    // name.
    const QStringView name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.gz" gives "gz". A name that ends in its dot gives an empty text, which the
    // constructor treats as no extension.
    return dot > 0 ? name.sliced(dot + 1).toString().toLower() : QString();
}

// One pass over a line's units.
class Tokenizer
{
public:
    Tokenizer(const SyntaxHighlighter::Grammar &grammar, QStringView line)
        : m_grammar(grammar)
        , m_line(line)
        , m_units(line.utf16())
        , m_size(line.size())
    { }

    QList<Token> run()
    {
        qsizetype i = 0;
        while (i < m_size) {
            // Comment markers are tried before quotes, so a quote inside a comment opens nothing.
            // The reverse holds as well: string() moves i past the closing quote, so a "//" inside
            // a string is never tested.
            if (m_grammar.block && startsWith(i, m_grammar.block->first)) {
                i = blockComment(i);
            } else if (startsLineComment(i)) {
                add(i, m_size, Kind::comment);
                break;
            } else if (isQuote(m_units[i])) {
                i = string(i);
            } else if (isAsciiDigit(m_units[i]) && (i == 0 || !isNameUnit(m_units[i - 1]))) {
                i = number(i);
            } else if (isNameStart(m_units[i])) {
                i = name(i);
            } else {
                ++i;
            }
        }
        return QList<Token>(m_tokens.begin(), m_tokens.end());
    }

private:
    void add(qsizetype begin, qsizetype end, Kind kind) { m_tokens.append({ { begin, end - begin }, kind }); }

    qsizetype endOf(qsizetype i, bool (*isPart)(char16_t)) const
    {
        while (i < m_size && isPart(m_units[i]))
            ++i;
        return i;
    }

    // Whether the marker fits at i and the units from i begin with it.
    bool startsWith(qsizetype i, const QString &marker) const
    {
        // The size test must come first, as std::equal would otherwise read beyond the end of the
        // line.
        return marker.size() <= m_size - i && std::equal(marker.begin(), marker.end(), m_units + i);
    }

    bool startsLineComment(qsizetype i) const
    {
        return std::any_of(m_grammar.lineComments.begin(), m_grammar.lineComments.end(),
            [&](const QString &marker) { return startsWith(i, marker); });
    }

    bool isQuote(char16_t unit) const
    {
        return std::find(m_grammar.quotes.begin(), m_grammar.quotes.end(), QChar(unit)) != m_grammar.quotes.end();
    }

    qsizetype blockComment(qsizetype i)
    {
        const auto &[open, close] = *m_grammar.block;
        const qsizetype closeAt = m_line.indexOf(close, i + open.size());
        const qsizetype end = closeAt < 0 ? m_size : closeAt + close.size();
        add(i, end, Kind::comment);
        return end;
    }

    qsizetype string(qsizetype i)
    {
        const char16_t quote = m_units[i];
        qsizetype f = i + 1;
        // A backslash takes the next unit with it, so an escaped quote does not close the string.
        // If the backslash is the last unit, f lands past the end, and the min below brings the
        // token's end back to the line's size.
        while (f < m_size && m_units[f] != quote)
            f += m_units[f] == u'\\' ? 2 : 1;
        const qsizetype end = std::min(f + 1, m_size);
        add(i, end, Kind::string);
        return end;
    }

    qsizetype number(qsizetype i)
    {
        // Letters, "_" and dots are swallowed too, so 0xFF, 1_000 and 3.14f are each one token.
        const qsizetype end = endOf(i + 1, isNumberUnit);
        add(i, end, Kind::number);
        return end;
    }

    qsizetype name(qsizetype i)
    {
        // The whole name is read before it is judged, so "format" does not yield the keyword
        // "for".
        const qsizetype end = endOf(i + 1, isNameUnit);
        const QStringView word = m_line.sliced(i, end - i);
        // Keywords win over types: Self in Swift is a keyword despite its capital. A lone capital
        // such as T stays plain.
        if (isKeyword(word))
            add(i, end, Kind::keyword);
        else if (m_grammar.types && m_units[i] >= u'A' && m_units[i] <= u'Z' && word.size() >= 2)
            add(i, end, Kind::type);
        return end;
    }

    bool isKeyword(QStringView word) const
    {
        if (!m_grammar.caseInsensitive)
            return m_grammar.keywords.contains(word);
        // A name holds only ASCII letters, digits, "_" and "$": lower-casing is ASCII's.
        QVarLengthArray<char16_t, 32> lowered(word.size());
        for (qsizetype k = 0; k < word.size(); ++k) {
            const char16_t u = word[k].unicode();
            lowered[k] = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        }
        return m_grammar.keywords.contains(QStringView(lowered.data(), lowered.size()));
    }

    // The grammar and the line are borrowed, so both must outlive the tokenizer; tokens() uses it
    // within a single expression.
    const SyntaxHighlighter::Grammar &m_grammar;
    QStringView m_line;
    const char16_t *m_units;
    qsizetype m_size;
    QVarLengthArray<Token, 32> m_tokens;
};

}

SyntaxHighlighter::SyntaxHighlighter(QStringView path)
{
    const QString wanted = extension(path);
    if (wanted.isEmpty())
        return;
    // With no match m_grammar stays null, and tokens() then returns an empty list for whatever
    // line it gets.
    for (const GrammarEntry &entry : grammars()) {
        if (entry.extensions.contains(wanted)) {
            m_grammar = &entry.grammar;
            return;
        }
    }
}

QList<SyntaxHighlighter::Token> SyntaxHighlighter::tokens(QStringView line) const
{
    if (!m_grammar || line.isEmpty())
        return {};
    return Tokenizer(*m_grammar, line.first(std::min(line.size(), highlightedUnits))).run();
}
