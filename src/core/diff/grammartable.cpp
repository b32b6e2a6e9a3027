/*
 * Holds the language descriptions that the highlighter works from. builtInGrammars lists the rows,
 * entry packs a row's texts into word sets and a Grammar, and grammars() builds the list on its
 * first call and hands out that same list afterwards. A SyntaxHighlighter searches the list in its
 * constructor and keeps a pointer to the grammar it picks, so the list must stay alive and
 * unchanged once built.
 */
#include "syntaxhighlighter.h"

namespace {

using Grammar = SyntaxHighlighter::Grammar;
using GrammarEntry = SyntaxHighlighter::GrammarEntry;

// Builds one row. Extensions must be lower-case and without a dot, because the lookup compares
// them with a lower-cased extension. With caseInsensitive on, the keywords must be lower-case as
// well: the tokenizer lowers the word from the source line, not the keywords.
GrammarEntry entry(QStringView extensions, QStringView keywords, QStringList lineComments,
    std::optional<std::pair<QString, QString>> block, QStringView quotes, bool types, bool caseInsensitive = false)
{
    // quotes is copied into a string of the grammar's own, so the row does not depend on the view
    // it was given.
    return { SyntaxHighlighter::words(extensions),
        Grammar { SyntaxHighlighter::words(keywords), std::move(lineComments), std::move(block), quotes.toString(),
            types, caseInsensitive } };
}

// The constructor of SyntaxHighlighter takes the first row that holds an extension, so the order
// of rows would matter if two of them shared one. At present no extension stands in two rows.
QList<GrammarEntry> builtInGrammars()
{
    // entry takes these shared values by value and moves from its own copies, so they stay whole
    // for the rows that follow.
    const QStringList slashComments { QStringLiteral("//") };
    const QStringList hashComments { QStringLiteral("#") };
    const std::pair<QString, QString> cBlock { QStringLiteral("/*"), QStringLiteral("*/") };
    // Adjacent literals join into one text, so a piece that is not the last must end in a space:
    // without it, "default" and "for" in the swift row would become the one word "defaultfor". The
    // rs row leaves out the single quote because Rust also writes lifetimes such as 'a with it,
    // and a lone quote would colour the line up to the next one or to its end. The last flag is on
    // in the sql row alone, where SELECT and select are both keywords.
    return {
        entry(u"swift",
            u"let var func class struct enum protocol extension import return if else guard switch case default "
            u"for in while repeat break continue throw throws rethrows try catch do async await public private "
            u"fileprivate internal open static final override init deinit self Self super nil true false some any "
            u"where as is inout mutating nonisolated actor typealias associatedtype subscript defer lazy weak "
            u"unowned convenience required get set willSet didSet indirect consuming borrowing",
            slashComments, cBlock, u"\"", true),
        entry(u"ts tsx js jsx mjs cjs mts cts vue svelte",
            u"const let var function class interface type enum import export from return if else switch case "
            u"default for of in while do break continue throw try catch finally new this super null undefined "
            u"true false async await yield typeof instanceof extends implements public private protected readonly "
            u"static as keyof declare namespace abstract void delete satisfies get set",
            slashComments, cBlock, u"\"'`", true),
        entry(u"py pyi",
            u"def class return if elif else for while in not and or is import from as with try except finally "
            u"raise pass break continue lambda yield None True False self async await global nonlocal assert del "
            u"match case",
            hashComments, std::nullopt, u"\"'", true),
        entry(u"go",
            u"func package import var const type struct interface map chan return if else for range switch case "
            u"default break continue go defer select fallthrough goto nil true false",
            slashComments, cBlock, u"\"'`", false),
        entry(u"rs",
            u"fn let mut const static struct enum trait impl pub use mod crate self Self super return if else "
            u"match for while loop in break continue as where move ref async await dyn unsafe type true false "
            u"Some None Ok Err",
            slashComments, cBlock, u"\"", true),
        entry(u"rb rake",
            u"def end class module return if elsif else unless while until for in do begin rescue ensure raise "
            u"yield self nil true false and or not then case when require attr_reader attr_accessor",
            hashComments, std::nullopt, u"\"'", true),
        entry(u"java kt kts scala cs dart groovy",
            u"class interface enum extends implements import package return if else switch case default for "
            u"while do break continue throw throws try catch finally new this super null true false public "
            u"private protected static final abstract void val var fun override when is in object data sealed "
            u"suspend using namespace async await internal",
            slashComments, cBlock, u"\"'", true),
        entry(u"c h cc cpp hpp cxx m mm",
            u"int char float double void long short unsigned signed struct union enum typedef const static "
            u"extern return if else switch case default for while do break continue goto sizeof NULL nullptr "
            u"true false class public private protected virtual template typename namespace using new delete "
            u"auto bool",
            slashComments, cBlock, u"\"'", true),
        entry(u"sh bash zsh",
            u"if then else elif fi for in do done while until case esac function return export local exit set",
            hashComments, std::nullopt, u"\"'", false),
        entry(u"sql",
            u"select from where join left right inner outer on and or not insert into values update set delete "
            u"create table alter drop index as group by order having limit null is in exists case when then else "
            u"end distinct union all primary key references default with returning",
            { QStringLiteral("--") }, cBlock, u"'", false, true),
        entry(u"graphql gql",
            u"query mutation subscription fragment on type input enum schema extend interface union scalar "
            u"implements true false null",
            hashComments, std::nullopt, u"\"", true),
        entry(u"yml yaml toml ini", u"true false null yes no", hashComments, std::nullopt, u"\"'", false),
        entry(u"json", u"true false null", {}, std::nullopt, u"\"", false),
        entry(u"css scss less", u"important", {}, cBlock, u"\"'", false),
    };
}

}

const QList<GrammarEntry> &SyntaxHighlighter::grammars()
{
    // A local static is initialised once even when several threads arrive together; the others
    // wait for it. Being const, the list never moves its entries, which keeps the grammar pointers
    // held by highlighters valid.
    static const QList<GrammarEntry> table = builtInGrammars();
    return table;
}
