/*
 * Checks reading, drafting and posting review comments through GitHubClient. The reading tests
 * serve a fixture or generated pages and look at decoding, paging and failures; the posting tests
 * compare the recorded JSON, partly against GitHubClient::commentPayload(), whose own output is
 * pinned by a separate test. The helpers build GitHub's side of the exchange with comment() and
 * commentPage(), and the client's side with draft().
 */
#include "githubtest.h"

#include <QJsonArray>
#include <QJsonDocument>

using TestSupport::FakeReply;
using TestSupport::RecordedRequest;

namespace {

const QString commentsPath = QStringLiteral("/repos/octo/tools/pulls/42/comments");

QJsonObject comment(qint64 id)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("path"), QStringLiteral("src/math.c") },
        { QStringLiteral("body"), QStringLiteral("note") },
        { QStringLiteral("user"), QJsonObject { { QStringLiteral("login"), QStringLiteral("mona") } } },
        { QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:20:30Z") }, { QStringLiteral("line"), 3 } };
}

// Ids run upwards from firstId, so commentPage(100, 1000) holds 1000 to 1099; a count of 0 gives
// an empty array, which ends the paging.
FakeReply commentPage(int count, qint64 firstId)
{
    QJsonArray page;
    for (int i = 0; i < count; ++i)
        page.append(comment(firstId + i));
    return FakeReply::json(QJsonDocument(page).toJson());
}

int pageOf(const RecordedRequest &request)
{
    // Gives 0 when the query has no page number, which no route here treats as the first page.
    return request.query().queryItemValue(QStringLiteral("page")).toInt();
}

// The line is fixed at 7, so a startLine of 7 means a single line and 5 means a range.
DraftComment draft(std::optional<qint64> startLine, DiffSide side)
{
    DraftComment draft = DraftComment::make(QStringLiteral("src/math.c"), 7, startLine, side, QStringLiteral("Why?"));
    return draft;
}

class ReviewCommentsTest : public GitHubTest
{
};

TEST_F(ReviewCommentsTest, MapsGitHubsReviewComments)
{
    server.route("GET", commentsPath, FakeReply::json(fixture("review-comments.json")));
    // Taken before the request because a time that cannot be parsed is replaced by the current
    // one; the test can only bracket that value between two readings of the clock.
    const Date before = Date::now();

    const QList<ReviewComment> comments = TestSupport::runTask(client.reviewComments(pullRequest()));

    // Must stop the test on a short list, since the lines below index up to 2.
    ASSERT_EQ(comments.size(), 3);
    const ReviewComment first { 1001, QStringLiteral("src/math.c"), 4, 2, DiffSide::right,
        QStringLiteral("Why the comment?"), QStringLiteral("mona"), *Date::fromIso8601(u"2024-05-01T10:20:30Z"),
        std::nullopt, QUrl(QStringLiteral("https://github.com/octo/tools/pull/42#discussion_r1001")) };
    EXPECT_EQ(comments.at(0), first);

    const ReviewComment &reply = comments.at(1);
    EXPECT_EQ(reply.line, std::nullopt);
    EXPECT_EQ(reply.startLine, std::nullopt);
    EXPECT_EQ(reply.side, DiffSide::right); // "left" in lower case is not the left side
    EXPECT_EQ(reply.author, QStringLiteral("ghost"));
    EXPECT_GE(reply.createdAt, before); // "yesterday" does not parse
    EXPECT_LE(reply.createdAt, Date::now());
    EXPECT_EQ(reply.inReplyTo, 1001);
    EXPECT_EQ(reply.url, std::nullopt); // a javascript: link is dropped

    const ReviewComment &third = comments.at(2);
    EXPECT_EQ(third.side, DiffSide::left);
    EXPECT_EQ(third.author, QStringLiteral("dependabot[bot]"));
    EXPECT_EQ(third.createdAt, Date::fromIso8601(u"2024-05-02T06:00:00Z"));
    EXPECT_EQ(third.url, std::nullopt);

    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.target, "/repos/octo/tools/pulls/42/comments?per_page=100&page=1");
    EXPECT_EQ(request.header("Accept"), "application/vnd.github+json");
}

TEST_F(ReviewCommentsTest, ReadsUpToTwentyPages)
{
    // A full page of 100 does not tell whether more follow, so a second request is needed, and its
    // empty page ends the reading.
    server.route("GET", commentsPath,
        [](const RecordedRequest &request) { return commentPage(pageOf(request) == 1 ? 100 : 0, 1); });
    EXPECT_EQ(TestSupport::runTask(client.reviewComments(pullRequest())).size(), 100);
    EXPECT_EQ(server.requestCount(), 2);

    // Drops the two requests from above so that the count below covers the second load alone.
    server.clearRequests();
    // Each page is full, so just the client's own limit can stop the reading: 20 pages of 100 give
    // 2000 comments, and page 20 starts at 20000 and ends at 20099.
    server.route(
        "GET", commentsPath, [](const RecordedRequest &request) { return commentPage(100, pageOf(request) * 1000); });
    const QList<ReviewComment> comments = TestSupport::runTask(client.reviewComments(pullRequest()));
    EXPECT_EQ(comments.size(), 2000);
    EXPECT_EQ(comments.last().id, 20099);
    EXPECT_EQ(server.requestCount(), 20);
}

TEST_F(ReviewCommentsTest, AnyBadPageFailsTheWholeList)
{
    // The first page is valid, yet its 100 comments are discarded: the caller gets the error, not
    // a partial list.
    server.route("GET", commentsPath, [](const RecordedRequest &request) {
        return pageOf(request) == 1 ? commentPage(100, 1) : FakeReply::json(R"({"message":"Server Error"})", 500);
    });
    EXPECT_EQ(failure<GitHubError>(client.reviewComments(pullRequest())),
        QStringLiteral("GitHub returned 500: Server Error"));

    // In turn: no id, a user without a login, a null body, an id given as a string, and an object
    // where the list should be. The unreadable time "x" is not the cause, because such times are
    // accepted.
    const QList<QByteArray> broken { R"([{"path":"a","body":"b","created_at":"2024-05-01T10:20:30Z"}])",
        R"([{"id":1,"path":"a","body":"b","created_at":"x","user":{"id":5}}])",
        R"([{"id":1,"path":"a","body":null,"created_at":"x"}])",
        R"([{"id":"1","path":"a","body":"b","created_at":"x"}])", R"({"message":"x"})" };
    for (const QByteArray &page : broken) {
        // Replaces the route of the previous round, so each broken page is served on its own.
        server.route("GET", commentsPath, FakeReply::json(page));
        EXPECT_FALSE(failure<DecodingError>(client.reviewComments(pullRequest())).isEmpty()) << page.constData();
    }
}

TEST_F(ReviewCommentsTest, BuildsTheCommentPayload)
{
    const auto payload = [](std::optional<qint64> startLine, DiffSide side) {
        return QJsonDocument(GitHubClient::commentPayload(draft(startLine, side))).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(payload(std::nullopt, DiffSide::right), R"({"body":"Why?","line":7,"path":"src/math.c","side":"RIGHT"})");
    // A range that starts on its own last line is sent as a single line, without the start keys.
    EXPECT_EQ(payload(7, DiffSide::right), R"({"body":"Why?","line":7,"path":"src/math.c","side":"RIGHT"})");
    // For a real range the start takes the same side as the end, since a draft holds one side.
    EXPECT_EQ(payload(5, DiffSide::left),
        R"({"body":"Why?","line":7,"path":"src/math.c","side":"LEFT","start_line":5,"start_side":"LEFT"})");
}

TEST_F(ReviewCommentsTest, SubmitsAReviewWithTheDrafts)
{
    // The answer is not JSON and the task still has to succeed, so the client must not decode the
    // reply to a submitted review.
    server.route("POST", QStringLiteral("/repos/octo/tools/pulls/42/reviews"), FakeReply::json("not even json"));
    const QList<DraftComment> drafts { draft(5, DiffSide::right), draft(std::nullopt, DiffSide::left) };

    // A body of blanks is sent untouched, while the empty body of the second review is left out of
    // its payload.
    TestSupport::runTask(client.submitReview(pullRequest(), ReviewEvent::requestChanges, QStringLiteral("  "), drafts));
    PullRequest noHead = pullRequest();
    noHead.headSha.clear();
    TestSupport::runTask(client.submitReview(noHead, ReviewEvent::approve, QString(), {}));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // Comparing parsed objects ignores key order but still fixes the order of the drafts in the
    // array.
    EXPECT_EQ(requests.at(0).json(),
        (QJsonObject { { QStringLiteral("event"), QStringLiteral("REQUEST_CHANGES") },
            { QStringLiteral("body"), QStringLiteral("  ") }, { QStringLiteral("commit_id"), pullRequest().headSha },
            { QStringLiteral("comments"),
                QJsonArray {
                    GitHubClient::commentPayload(drafts.at(0)), GitHubClient::commentPayload(drafts.at(1)) } } }));
    // Without a head commit there is no commit_id key, but the empty comment list is still
    // present.
    EXPECT_EQ(requests.at(1).body, R"({"comments":[],"event":"APPROVE"})");
    EXPECT_EQ(requests.at(1).header("Content-Type"), "application/json");
}

TEST_F(ReviewCommentsTest, PostsOneCommentOnTheHeadCommit)
{
    server.route("POST", commentsPath, FakeReply::json(QJsonDocument(comment(77)).toJson(), 201));
    const DraftComment single = draft(std::nullopt, DiffSide::right);

    EXPECT_EQ(TestSupport::runTask(client.comment(pullRequest(), single)).id, 77);
    PullRequest noHead = pullRequest();
    noHead.headSha.clear();
    TestSupport::runTask(client.comment(noHead, single));

    QJsonObject expected = GitHubClient::commentPayload(single);
    expected.insert(u"commit_id", pullRequest().headSha);
    EXPECT_EQ(server.requests().at(0).json(), expected);
    // Unlike a review, a single comment keeps the commit_id key and sends it empty when the head
    // is unknown.
    expected.insert(u"commit_id", QString());
    EXPECT_EQ(server.requests().at(1).json(), expected);

    // A success status is not enough: the created comment is decoded, and one holding just an id
    // is refused.
    server.route("POST", commentsPath, FakeReply::json(R"({"id":5})", 201));
    EXPECT_THROW(TestSupport::runTask(client.comment(pullRequest(), single)), DecodingError);
}

TEST_F(ReviewCommentsTest, PostsAReplyInTheThread)
{
    // This id is 2^53 + 1, which a double cannot hold. Had the client passed it through one, the
    // path would end in 992 instead of 993 and miss the route.
    const QString path = QStringLiteral("/repos/octo/tools/pulls/42/comments/9007199254740993/replies");
    QJsonObject created = comment(78);
    created.insert(u"in_reply_to_id", QJsonValue(qint64(1001)));
    server.route("POST", path, FakeReply::json(QJsonDocument(created).toJson(), 201));

    const ReviewComment reply
        = TestSupport::runTask(client.reply(pullRequest(), 9007199254740993, QStringLiteral(" Thanks! ")));

    EXPECT_EQ(reply.id, 78);
    EXPECT_EQ(reply.inReplyTo, 1001);
    // The spaces around the text are kept, so the client does not trim what the user wrote.
    EXPECT_EQ(server.requests().first().body, R"({"body":" Thanks! "})");
}

}
