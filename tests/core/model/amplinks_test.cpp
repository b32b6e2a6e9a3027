/*
 * Checks how links to Amp threads and artifacts are picked out of free text. Tables of texts with
 * the link expected from them run through Amp::threadURL and Amp::artifactURL, which give an empty
 * optional when nothing fits. One further test looks at the captures of the thread pattern itself.
 */
#include "amplinks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Must stay above the link built from it, because these constants are initialized in the order
// they are written.
const QString threadId = u"T-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"_s;
const QString thread = u"https://ampcode.com/threads/"_s + threadId;

struct LinkCase
{
    QString text;
    // Empty when the text must give no link.
    std::optional<QString> link;
};

TEST(AmpLinks, ThreadLinksAreFoundExactly)
{
    // Scheme, host and the T are matched with their exact case, and the dot in the host stands for
    // a dot alone. Nothing has to separate the link from the text around it. An id one character
    // short gives no link, while surplus characters are cut off: left(0) is empty, so the row with
    // "abc" expects the plain thread link.
    const LinkCase cases[] = {
        { QString(), std::nullopt },
        { u"no link here"_s, std::nullopt },
        { thread, thread },
        { u"Thread: ["_s + thread + u"]("_s + thread + u")"_s, thread },
        { u"see:"_s + thread + u"x"_s, thread },
        { u"http://ampcode.com/threads/"_s + threadId, std::nullopt },
        { u"HTTPS://ampcode.com/threads/"_s + threadId, std::nullopt },
        { u"https://AMPCODE.com/threads/"_s + threadId, std::nullopt },
        { u"https://www.ampcode.com/threads/"_s + threadId, std::nullopt },
        { u"https://ampcodexcom/threads/"_s + threadId, std::nullopt },
        { u"https://ampcode.com/threads/t-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"_s, std::nullopt },
        { u"https://ampcode.com/threads/T-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f"_s, std::nullopt },
        { thread + u"abc"_s, thread + u"abc"_s.left(0) },
        { u"first "_s + thread + u" second https://ampcode.com/threads/T-11111111-2222-3333-4444-555555555555"_s,
            thread },
    };
    for (const LinkCase &c : cases) {
        const std::optional<QUrl> expected = c.link ? std::optional(QUrl(*c.link)) : std::nullopt;
        EXPECT_EQ(Amp::threadURL(c.text), expected) << c.text.toStdString();
    }
}

TEST(AmpLinks, AThreadIdIsThirtySixCharactersAfterT)
{
    const QRegularExpressionMatch match = Amp::threadPattern().match(thread + u"0123"_s);
    ASSERT_TRUE(match.hasMatch());
    // The first capture is the id with its "T-" but without the four surplus digits.
    EXPECT_EQ(match.captured(1), threadId);
    EXPECT_EQ(match.captured(0), thread);
}

TEST(AmpLinks, ArtifactLinksEndAtTheFirstOtherCharacter)
{
    const QString artifact = u"https://ampcode.com/artifacts/plan_2/step-1"_s;
    // Letters, digits, underscore, hyphen and slash carry the link on, so a trailing slash is
    // kept; a full stop, bracket, question mark, hash or white space ends it. At least one
    // character must follow "artifacts/".
    const LinkCase cases[] = {
        { QString(), std::nullopt },
        { artifact, artifact },
        { artifact + u"?x=1"_s, artifact },
        { artifact + u"#top"_s, artifact },
        { artifact + u"."_s, artifact },
        { u"("_s + artifact + u")"_s, artifact },
        { artifact + u" and more"_s, artifact },
        { artifact + u"\nnext line"_s, artifact },
        { artifact + u"/"_s, artifact + u"/"_s },
        { u"https://ampcode.com/artifacts/"_s, std::nullopt },
        { u"https://ampcode.com/threads/x https://ampcode.com/artifacts/a https://ampcode.com/artifacts/b"_s,
            u"https://ampcode.com/artifacts/a"_s },
    };
    for (const LinkCase &c : cases) {
        const std::optional<QUrl> expected = c.link ? std::optional(QUrl(*c.link)) : std::nullopt;
        EXPECT_EQ(Amp::artifactURL(c.text), expected) << c.text.toStdString();
    }
}

}
