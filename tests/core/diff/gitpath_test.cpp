/*
 * Checks how the paths that git puts in double quotes are decoded: octal escapes are bytes that
 * together form UTF-8, and letter escapes stand for single characters. One test decodes a whole
 * string, the other reads a quoted path from the front of a longer text.
 */
#include "gitpath.h"

#include <gtest/gtest.h>

TEST(GitPath, Unquoted)
{
    struct Case
    {
        const char16_t *quoted;
        // No value means malformed input, which differs from the empty path that a pair of quotes
        // gives.
        std::optional<QString> path;
    };
    const Case cases[] = {
        { uR"("plain")", QStringLiteral("plain") },
        { uR"("")", QString() },
        { uR"("caf\303\251.txt")", QStringLiteral("café.txt") },
        { uR"("\346\227\245\346\234\254.md")", QStringLiteral("日本.md") },
        { uR"("\360\237\230\200")", QStringLiteral("😀") },
        { uR"("t\tn\nq\"b\\")", QStringLiteral("t\tn\nq\"b\\") },
        { uR"("\a\b\f\r\v")", QStringLiteral("\a\b\f\r\v") },
        { uR"("already é")", QStringLiteral("already é") },
        // A lone byte that is not UTF-8 becomes the replacement character.
        { uR"("x\377y")", QStringLiteral("x\uFFFDy") },
        { uR"("\000")", QString(QChar(0)) },
        // Malformed: unknown escape, octal out of range or short, no closing quote, text after it.
        { uR"("\q")", std::nullopt },
        { uR"("\400")", std::nullopt },
        { uR"("\30")", std::nullopt },
        { uR"("\")", std::nullopt },
        { uR"("open)", std::nullopt },
        { uR"("a" b)", std::nullopt },
        { uR"(plain)", std::nullopt },
        { u"", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GitPath::unquoted(QStringView(c.quoted)), c.path) << QString::fromUtf16(c.quoted).toStdString();
}

TEST(GitPath, ReadQuotedStopsAtTheClosingQuote)
{
    const auto quoted = GitPath::readQuoted(uR"("a/\"x\"" "b/y")");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->path, QStringLiteral("a/\"x\""));
    // The length counts the quoted form with both quotes and the backslashes, 9 units here for a
    // path of 5, so a caller can go on reading right after it.
    EXPECT_EQ(quoted->length, 9);
}
