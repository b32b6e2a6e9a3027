#pragma once

#include "textrange.h"
#include "wordset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Colours source lines by a keyword grammar chosen from the file's extension. Each line is read
// on its own: a string or block comment that spans lines is coloured only where it opens.
// An immutable value, safe to use from any thread.
class SyntaxHighlighter
{
public:
    enum class Kind { keyword, string, comment, number, type };

    // One coloured range of a line, in UTF-16 code units.
    struct Token
    {
        TextRange range;
        Kind kind = Kind::keyword;

        bool operator==(const Token &) const = default;
    };

    // One language's description.
    struct Grammar
    {
        WordSet keywords; // compared after lower-casing when caseInsensitive is on
        QStringList lineComments; // markers of a comment to the end of the line, tried in order
        std::optional<std::pair<QString, QString>> block; // open and close marker
        QString quotes; // each unit opens a string that the same unit closes
        bool types = false; // capitalised names that are not keywords are types
        bool caseInsensitive = false;
    };

    // One entry of the built-in table: lower-case extensions without the dot, and their grammar.
    struct GrammarEntry
    {
        WordSet extensions;
        Grammar grammar;
    };

    // Picks the grammar of the first table entry that holds the extension of the path's last
    // component (lower-cased); none when no entry does.
    explicit SyntaxHighlighter(QStringView path);

    // How much of a line is coloured: past this many units (a minified file, a data blob) the
    // line stays plain, so that a very long line costs bounded time and memory.
    static constexpr qsizetype highlightedUnits = 20000;

    // The tokens of one line (without its line end), in order and never overlapping; none past
    // the first highlightedUnits units, where a token that runs on is cut.
    QList<Token> tokens(QStringView line) const;

    const Grammar *grammar() const { return m_grammar; }

    // The set of the space-separated words of a text.
    static WordSet words(QStringView text) { return WordSet::fromSpaceSeparated(text); }

    // The built-in table of 14 grammars, built once on first use from any thread, then shared.
    static const QList<GrammarEntry> &grammars();

private:
    const Grammar *m_grammar = nullptr;
};
