/*
 * Checks the table of grammars, the choice of a grammar by file extension, and the tokens found in
 * single lines. A highlighter is built from a path and then asked for the tokens of one line at a
 * time, with positions in UTF-16 units. The last tests cover use from several threads at once and
 * the limit on how much of a line is coloured.
 */
#include "diffprinters.h"
#include "syntaxhighlighter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Kind = SyntaxHighlighter::Kind;
using Token = SyntaxHighlighter::Token;

// Points into the shared table, so a test can compare addresses to see which entry was chosen. The
// index must be within the table.
const SyntaxHighlighter::Grammar *entry(qsizetype index)
{
    return &SyntaxHighlighter::grammars()[index].grammar;
}

Token token(Kind kind, qint64 location, qint64 length)
{
    return { { location, length }, kind };
}

}

TEST(SyntaxHighlighterTable, Shape)
{
    const auto &table = SyntaxHighlighter::grammars();
    // Stops here on a wrong size, since the loop below indexes two arrays of exactly 14 counts.
    ASSERT_EQ(table.size(), 14);
    // Keyword and extension counts in table order. Adding or removing a word or an extension means
    // changing the matching number here, and the order itself is relied on by the indices in
    // GrammarByExtension.
    const qsizetype keywordCounts[] = { 71, 57, 38, 28, 41, 32, 52, 46, 19, 47, 17, 5, 3, 1 };
    const qsizetype extensionCounts[] = { 1, 10, 2, 1, 1, 2, 7, 8, 3, 1, 2, 4, 1, 3 };
    for (qsizetype i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].grammar.keywords.size(), keywordCounts[i]) << "entry " << i + 1;
        EXPECT_EQ(table[i].extensions.size(), extensionCounts[i]) << "entry " << i + 1;
    }
    EXPECT_EQ(table[1].grammar.quotes, QStringLiteral("\"'`"));
    EXPECT_EQ(table[9].grammar.lineComments, QStringList { QStringLiteral("--") });
    EXPECT_TRUE(table[9].grammar.caseInsensitive);
    EXPECT_FALSE(table[12].grammar.block);
    EXPECT_TRUE(table[12].grammar.lineComments.isEmpty());
    EXPECT_EQ(table[13].grammar.block, (std::pair { QStringLiteral("/*"), QStringLiteral("*/") }));
    // A second call must return the same object, because highlighters hand out pointers into it.
    EXPECT_EQ(&SyntaxHighlighter::grammars(), &table); // built once
}

TEST(SyntaxHighlighterTable, Words)
{
    // Runs of spaces make no empty words, and the repeated "let" is stored once, which leaves 2.
    // Lookup needs the whole word, so "le" is not found.
    const WordSet words = SyntaxHighlighter::words(u"  let  var let ");
    EXPECT_EQ(words.size(), 2);
    EXPECT_TRUE(words.contains(u"let"));
    EXPECT_TRUE(words.contains(u"var"));
    EXPECT_FALSE(words.contains(u"le"));
    EXPECT_FALSE(words.contains(u""));
    EXPECT_EQ(SyntaxHighlighter::words(u"").size(), 0);
}

TEST(SyntaxHighlighter, GrammarByExtension)
{
    // The index is the table entry, and -1 means no grammar. Only the last extension of the file
    // name counts, in any case: "a.tar.gz" is looked up as gz, a dot in a directory name is
    // ignored, and a name that merely starts with a dot, such as ".json", has no extension.
    const std::pair<const char16_t *, int> cases[] = {
        { u"main.swift", 0 },
        { u"View.SWIFT", 0 },
        { u"a/b/c.swift", 0 },
        { u"x.TSX", 1 },
        { u"x.pyi", 2 },
        { u"x.h", 7 },
        { u"x.m", 7 },
        { u"run.zsh", 8 },
        { u"q.gql", 10 },
        { u"s.yml", 11 },
        { u"data.json", 12 },
        { u"c.less", 13 },
        { u"Makefile", -1 },
        { u"README", -1 },
        { u".json", -1 },
        { u"dir.swift/file", -1 },
        { u"a.tar.gz", -1 },
        { u"file.", -1 },
        { u"", -1 },
    };
    for (const auto &[path, index] : cases) {
        const SyntaxHighlighter highlighter { QStringView(path) };
        EXPECT_EQ(highlighter.grammar(), index < 0 ? nullptr : entry(index)) << QString::fromUtf16(path).toStdString();
    }
}

TEST(SyntaxHighlighter, Tokens)
{
    struct Case
    {
        const char16_t *path;
        const char16_t *line;
        // In order from left to right. Plain names and punctuation have no token, so an empty list
        // means nothing is coloured.
        QList<Token> tokens;
    };
    const Case cases[] = {
        { u"a.swift", u"let name = String(3) // note",
            { token(Kind::keyword, 0, 3), token(Kind::type, 11, 6), token(Kind::number, 18, 1),
                token(Kind::comment, 21, 7) } },
        { u"a.swift", u"name", {} },
        { u"a.swift", u"", {} },
        { u"Makefile", u"let x = \"y\" // z", {} },
        // Capitalised keywords stay keywords; one capital letter is no type.
        { u"a.swift", u"Self", { token(Kind::keyword, 0, 4) } },
        { u"a.py", u"None True", { token(Kind::keyword, 0, 4), token(Kind::keyword, 5, 4) } },
        { u"a.c", u"NULL", { token(Kind::keyword, 0, 4) } },
        { u"a.swift", u"T", {} },
        { u"a.swift", u"URL", { token(Kind::type, 0, 3) } },
        { u"a.go", u"URL", {} },
        { u"a.sh", u"URL", {} },
        { u"a.sql", u"URL", {} },
        { u"a.yaml", u"URL", {} },
        { u"a.json", u"URL", {} },
        { u"a.css", u"URL", {} },
        // SQL ignores case, comments with --, and has only single-quoted strings.
        { u"a.sql", u"SELECT Select sElEcT",
            { token(Kind::keyword, 0, 6), token(Kind::keyword, 7, 6), token(Kind::keyword, 14, 6) } },
        { u"a.sql", u"-- select all", { token(Kind::comment, 0, 13) } },
        { u"a.sql", u"'it''s'", { token(Kind::string, 0, 4), token(Kind::string, 4, 3) } },
        { u"a.sql", u"\"col\"", {} },
        // Strings.
        { u"a.swift", uR"("a\"b" c)", { token(Kind::string, 0, 6) } },
        { u"a.swift", u"\"unclosed", { token(Kind::string, 0, 9) } },
        { u"a.swift", uR"("ends\)", { token(Kind::string, 0, 6) } },
        { u"a.swift", u"'a'", {} },
        { u"a.go", u"`raw` 'r'", { token(Kind::string, 0, 5), token(Kind::string, 6, 3) } },
        { u"a.swift", u"\"// not a comment\"", { token(Kind::string, 0, 18) } },
        // Comments.
        { u"a.swift", u"a /* b */ let", { token(Kind::comment, 2, 7), token(Kind::keyword, 10, 3) } },
        { u"a.swift", u"x /* open", { token(Kind::comment, 2, 7) } },
        { u"a.swift", u"/*/ let", { token(Kind::comment, 0, 7) } },
        { u"a.swift", u"// let \"x\"", { token(Kind::comment, 0, 10) } },
        { u"a.py", u"x = 'a' # c", { token(Kind::string, 4, 3), token(Kind::comment, 8, 3) } },
        { u"a.json", u"// true", { token(Kind::keyword, 3, 4) } },
        { u"a.css", u"// x /* y */", { token(Kind::comment, 5, 7) } },
        { u"a.css", u"color: red !important;", { token(Kind::keyword, 12, 9) } },
        // Numbers.
        { u"a.swift", u"0xFF 1.5 1_000 3px 1.2.3",
            { token(Kind::number, 0, 4), token(Kind::number, 5, 3), token(Kind::number, 9, 5),
                token(Kind::number, 15, 3), token(Kind::number, 19, 5) } },
        { u"a.swift", u"-3", { token(Kind::number, 1, 1) } },
        { u"a.swift", u"x1", {} },
        { u"a.swift", u"é1", { token(Kind::number, 1, 1) } },
        // Names.
        { u"a.swift", u"classy $el _private", {} },
        { u"a.swift", u"willSet didSet", { token(Kind::keyword, 0, 7), token(Kind::keyword, 8, 6) } },
        { u"a.py", u"inïin", { token(Kind::keyword, 0, 2), token(Kind::keyword, 3, 2) } },
        { u"a.rs", u"Some(Ok)", { token(Kind::keyword, 0, 4), token(Kind::keyword, 5, 2) } },
    };
    for (const Case &c : cases) {
        // The path alone selects the grammar. Without one, as for "Makefile", the same text gives
        // no tokens.
        const SyntaxHighlighter highlighter { QStringView(c.path) };
        EXPECT_EQ(highlighter.tokens(QStringView(c.line)), c.tokens)
            << QString::fromUtf16(c.path).toStdString() << ": " << QString::fromUtf16(c.line).toStdString();
    }
}

// Sixteen threads build highlighters at the same time, so the shared table is read, and possibly
// first built, concurrently.
TEST(SyntaxHighlighter, SharedAcrossThreads)
{
    // Sized before the threads start, so each writes its own element and the vector never
    // reallocates under them.
    std::vector<qsizetype> counts(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < counts.size(); ++i) {
        threads.emplace_back([i, &counts] {
            const SyntaxHighlighter highlighter(i % 2 ? u"x.sql" : u"x.swift");
            counts[i] = highlighter.tokens(u"select let String 12 'x' -- c").size();
        });
    }
    // Every thread must be joined before the counts are read, and before its std::thread is
    // destroyed, which would otherwise end the program.
    for (std::thread &thread : threads)
        thread.join();
    // SQL finds the keyword select, the number, the quoted string and the "--" comment, 4 in all.
    // Swift finds let, the type String and the number, 3 in all, as single quotes and "--" mean
    // nothing to it.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], i % 2 ? 4 : 3);
}

TEST(SyntaxHighlighter, VeryLongLineIsColouredOnlyAtItsStart)
{
    QString line;
    // Each round adds a one-digit number and a space, so the line is 200000 units long before its
    // comment.
    for (int i = 0; i < 100000; ++i)
        line += u"1 ";
    line += u"// the end";
    const QList<SyntaxHighlighter::Token> tokens = SyntaxHighlighter(u"a.swift").tokens(line);
    // One token for every two units, up to the limit. The last unit inside the limit is a space,
    // so the final token ends one unit before it, and the comment at the end is never reached.
    ASSERT_EQ(tokens.size(), SyntaxHighlighter::highlightedUnits / 2);
    EXPECT_EQ(tokens.back().range.end(), SyntaxHighlighter::highlightedUnits - 1);
    // A token that runs past the limit is cut there.
    const QString comment = u"/* " + QString(SyntaxHighlighter::highlightedUnits, u'x');
    const QList<SyntaxHighlighter::Token> cut = SyntaxHighlighter(u"a.swift").tokens(comment);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].range.end(), SyntaxHighlighter::highlightedUnits);
}
