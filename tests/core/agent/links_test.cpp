/*
 * Checks three questions about links: which one a tool's output contains, which one a pull
 * request's description contains, and whether a given URL is a session link as a whole. The
 * answers differ between them on purpose of the rules tested: a bare Amp id counts in output but
 * not in a description, and a Codex task link is a valid session link although a description never
 * yields one. Each table pairs an input with the expected answer, and text turns the URLs found
 * into strings for the comparison.
 */
#include "amp.h"
#include "claudecode.h"
#include "codex.h"
#include "harness.h"

#include <gtest/gtest.h>

namespace {

// Ends in the same id as bareId, so a search that completes a bare id must arrive at exactly this
// link.
const QString thread = u"https://ampcode.com/threads/T-0123abcd-4567-89ab-cdef-0123456789ab"_qs;
const QString bareId = u"T-0123abcd-4567-89ab-cdef-0123456789ab"_qs;

// Keeps the difference between no link and a link, and compares the encoded form, so that a change
// in escaping would show up.
std::optional<QString> text(const std::optional<QUrl> &url)
{
    return url ? std::optional(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

using Finder = std::optional<QUrl> (*)(QStringView);

struct FindCase
{
    const char *name;
    Finder find;
    QString input;
    // Empty where the search must find nothing.
    std::optional<QString> found;
};

TEST(AgentLinks, FindTheFirstLinkInAText)
{
    // The three searches share one signature, so plain function pointers let a single table cover
    // them.
    const Finder amp = &Amp::findThread;
    const Finder claude = &ClaudeCode::sessionURL;
    const Finder codex = &Codex::taskURL;
    // A full Amp link wins even when a bare id stands before it, so position decides only among
    // links of the same kind. An id has groups of 8, 4, 4, 4 and 12 digits; the row with seven
    // digits first has 13 in its last group, so the total of 32 is right and the grouping alone
    // rules it out. A Claude session ends at a hyphen, whereas a Codex task keeps hyphens and
    // underscores and stops before the full stop.
    const FindCase cases[] = {
        { "amp full link", amp, u"Thread: "_qs + thread + u"\n"_qs, thread },
        { "amp full link wins over an earlier bare id", amp,
            u"{\"id\":\"T-fedcba98-7654-3210-fedc-ba9876543210\"} then "_qs + thread, thread },
        { "amp bare id only", amp, u"{\"type\":\"thread\",\"id\":\""_qs + bareId + u"\"}"_qs, thread },
        { "amp upper-case digits kept", amp, u"T-0123ABCD-4567-89AB-CDEF-0123456789AB"_qs,
            u"https://ampcode.com/threads/T-0123ABCD-4567-89AB-CDEF-0123456789AB"_qs },
        { "amp bare id with seven digits first", amp, u"T-0123abc-4567-89ab-cdef-0123456789abc"_qs, std::nullopt },
        { "amp nothing", amp, u"Starting\u2026\n"_qs, std::nullopt },
        { "claude session", claude, u"see https://claude.ai/code/session_01AbC9 now"_qs,
            u"https://claude.ai/code/session_01AbC9"_qs },
        { "claude cse", claude, u"https://claude.ai/code/cse_XyZ"_qs, u"https://claude.ai/code/cse_XyZ"_qs },
        { "claude cut at a hyphen", claude, u"https://claude.ai/code/session_abc-def"_qs,
            u"https://claude.ai/code/session_abc"_qs },
        { "claude leftmost of two", claude, u"https://claude.ai/code/session_b https://claude.ai/code/session_a"_qs,
            u"https://claude.ai/code/session_b"_qs },
        { "claude plain http", claude, u"http://claude.ai/code/session_abc"_qs, std::nullopt },
        { "claude other host", claude, u"https://claude.aix/code/session_abc"_qs, std::nullopt },
        { "claude unknown prefix", claude, u"https://claude.ai/code/task_abc"_qs, std::nullopt },
        { "codex hyphen and underscore kept", codex, u"Task: https://chatgpt.com/codex/tasks/task_e_68a-b_C9.\n"_qs,
            u"https://chatgpt.com/codex/tasks/task_e_68a-b_C9"_qs },
        { "codex other path", codex, u"https://chatgpt.com/codex/task_e_1"_qs, std::nullopt },
        { "codex nothing", codex, QString(), std::nullopt },
    };
    for (const FindCase &c : cases)
        EXPECT_EQ(text(c.find(c.input)), c.found) << c.name;
}

struct LinkedCase
{
    const char *name;
    Harness harness;
    QString body;
    std::optional<QString> found;
};

// A description is searched more strictly than output, where a bare id would do for Amp. For Codex
// the answer is empty even when the text is a perfect task link.
TEST(Harness, LinkedSessionInADescription)
{
    const QString codexTask = u"https://chatgpt.com/codex/tasks/task_e_1"_qs;
    const LinkedCase cases[] = {
        { "amp gives the whole link", Harness::amp, u"Made in "_qs + thread + u"."_qs, thread },
        { "amp ignores a bare id", Harness::amp, bareId, std::nullopt },
        { "amp leftmost", Harness::amp,
            u"https://ampcode.com/threads/T-ffffffff-4567-89ab-cdef-0123456789ab and "_qs + thread,
            u"https://ampcode.com/threads/T-ffffffff-4567-89ab-cdef-0123456789ab"_qs },
        { "claude", Harness::claudeCode, u"[session](https://claude.ai/code/session_7Q)"_qs,
            u"https://claude.ai/code/session_7Q"_qs },
        { "claude ignores amp", Harness::claudeCode, thread, std::nullopt },
        { "codex never", Harness::codex, codexTask, std::nullopt },
    };
    for (const LinkedCase &c : cases)
        EXPECT_EQ(text(Harnesses::linkedSession(c.harness, c.body)), c.found) << c.name;
}

struct SessionLinkCase
{
    Harness harness;
    QString link;
    bool accepted;
};

// Here the whole URL has to fit, while the searches above take the part that fits: session_abc-def
// yields session_abc there but is refused here.
TEST(Harness, SessionLinkMustMatchInFull)
{
    // A longer path, a query, a fragment or a user name each spoil a link that would otherwise do.
    // A link that belongs to another harness is refused as well, so the harness passed in decides
    // which pattern applies.
    const SessionLinkCase cases[] = {
        { Harness::amp, thread, true },
        { Harness::amp, thread + u"/extra"_qs, false },
        { Harness::amp, thread + u"?x=1"_qs, false },
        { Harness::amp, thread + u"#top"_qs, false },
        { Harness::amp, u"https://evil.example/threads/"_qs + bareId, false },
        { Harness::amp, u"https://claude.ai/code/session_abc"_qs, false },
        { Harness::claudeCode, u"https://claude.ai/code/session_abc"_qs, true },
        { Harness::claudeCode, u"https://claude.ai/code/cse_abc"_qs, true },
        { Harness::claudeCode, u"https://claude.ai/code/session_abc-def"_qs, false },
        { Harness::claudeCode, u"https://user@claude.ai/code/session_abc"_qs, false },
        { Harness::codex, u"https://chatgpt.com/codex/tasks/task_e_1"_qs, true },
        { Harness::codex, thread, false },
    };
    // The rows have no name, so the link itself marks the one that failed.
    for (const SessionLinkCase &c : cases)
        EXPECT_EQ(Harnesses::isSessionLink(c.harness, QUrl(c.link)), c.accepted) << c.link.toStdString();
}

}
