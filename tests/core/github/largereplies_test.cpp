#include "githubtest.h"
#include "loopturns.h"
#include "serverthread.h"

#include <QJsonArray>
#include <QJsonDocument>

using TestSupport::FakeReply;

namespace {

const QString commentsPath = QStringLiteral("/repos/octo/tools/pulls/42/comments");

// Far beyond what a turn of the loop costs while a large reply arrives in pieces, and far below
// the tenth of a second that parsing a page of long comments on the main thread costs. The
// address sanitizer's checks make every copy of a large body cost several times more, and the
// parse on the main thread more still: the bound grows with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr double turnBoundMs = 150;
#else
constexpr double turnBoundMs = 30;
#endif

// 65,536 characters of prose with accents, CJK and symbols.
QString longBody(int seed)
{
    const QString words = QStringLiteral("Grüße, naïve café — 漢字の説明 ✓ line %1 of the review; ").arg(seed);
    QString body;
    body.reserve(65536 + words.size());
    while (body.size() < 65536)
        body += words;
    body.truncate(65536);
    return body;
}

// 200,000 emoji, each with a combining acute accent.
QString emojiBody()
{
    const QString one = QString::fromUtf8("\xf0\x9f\x91\x8d\xcc\x81");
    return one.repeated(200000);
}

QJsonObject comment(qint64 id, const QString &body)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("path"), QStringLiteral("src/math.c") },
        { QStringLiteral("body"), body },
        { QStringLiteral("user"), QJsonObject { { QStringLiteral("login"), QStringLiteral("mona") } } },
        { QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:20:30Z") }, { QStringLiteral("line"), 3 } };
}

QByteArray commentPage(const QList<QString> &bodies)
{
    QJsonArray page;
    for (qsizetype i = 0; i < bodies.size(); ++i)
        page.append(comment(i + 1, bodies.at(i)));
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

struct LargeReply
{
    const char *name;
    QByteArray method;
    QString path;
    QByteArray body;
    // Loads the reply through the client.
    std::function<QCoro::Task<QList<ReviewComment>>(const GitHubClient &, const PullRequest &)> load;
    QList<qsizetype> bodyLengths; // of the comments read
};

QCoro::Task<QList<ReviewComment>> replied(QCoro::Task<ReviewComment> task)
{
    ReviewComment comment = co_await std::move(task);
    co_return QList<ReviewComment> { comment };
}

QList<LargeReply> largeReplies()
{
    QList<QString> longBodies;
    for (int i = 0; i < 100; ++i)
        longBodies.append(longBody(i));
    const QString emoji = emojiBody();
    const auto list = [](const GitHubClient &client, const PullRequest &pr) { return client.reviewComments(pr); };
    return {
        { "a page of 100 comments of 65,536 characters", "GET", commentsPath, commentPage(longBodies), list,
            QList<qsizetype>(100, 65536) },
        { "a comment of 200,000 emoji with combining marks", "GET", commentsPath, commentPage({ emoji }), list,
            { emoji.size() } },
        { "a reply of 200,000 emoji with combining marks", "POST", commentsPath + u"/7/replies",
            QJsonDocument(comment(8, emoji)).toJson(QJsonDocument::Compact),
            [](const GitHubClient &client, const PullRequest &pr) {
                return replied(client.reply(pr, 7, QStringLiteral("ok")));
            },
            { emoji.size() } },
    };
}

class LargeRepliesTest : public GitHubTest
{
};

TEST_F(LargeRepliesTest, DecodingALargeReplyNeverHoldsTheMainThreadForAFrame)
{
    for (const LargeReply &reply : largeReplies()) {
        SCOPED_TRACE(reply.name);
        // A list's full first page is followed by an empty second one. The server answers from
        // a thread of its own: only the client's work is the main thread's.
        const QByteArray body = reply.body;
        const TestSupport::ServerThread fake([&reply, body](TestSupport::FakeHttpServer &server) {
            server.route(reply.method, reply.path, [body](const TestSupport::RecordedRequest &request) {
                const bool later = request.query().queryItemValue(QStringLiteral("page")).toInt() > 1;
                return FakeReply::json(later ? QByteArray("[]") : body);
            });
        });
        const GitHubClient remote(QString::fromLatin1(token), fake.url());
        TestSupport::LoopTurns turns(TestSupport::LoopTurns::Clock::threadProcessor);
        turns.start();
        const QList<ReviewComment> comments = TestSupport::runTask(reply.load(remote, pullRequest()));
        turns.stop();

        QList<qsizetype> lengths;
        for (const ReviewComment &comment : comments)
            lengths.append(comment.body.size());
        EXPECT_EQ(lengths, reply.bodyLengths);
        EXPECT_LT(turns.longestMs(), turnBoundMs);
    }
}

}
