// Loading review comments whose bodies are large, against a fake GitHub on 127.0.0.1 that answers
// from a thread of its own: a page of 100 comments of 65,536 characters, and one comment of
// 200,000 emoji with combining marks. Each load is timed twice in the same run: through the
// client, which decodes a large reply on the thread pool, and decoded on the main thread as the
// client did before. Counters over all iterations:
//   stall_ms  the longest gap between two ticks of a 1 ms main-thread timer (wall clock);
//   turn_ms   the most main-thread processor time between two ticks, which a busy machine does
//             not stretch.
// The model's detail load of such a page reports the same counters, and the decoding of small
// replies compares decoding at once with a trip to the thread pool and back.
// Run a Release build: comments_bench [Google Benchmark options]

#include "benchsupport.h"
#include "commentdto.h"
#include "githubclient.h"
#include "replydecoding.h"
#include "restpages.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace BenchSupport;

namespace {

const QString pullPath = QStringLiteral("/repos/acme/app/pulls/7");
const QString token = QStringLiteral("ghp_bench");

PullRequest pullRequest()
{
    PullRequest pr;
    pr.id = QStringLiteral("PR7");
    pr.number = 7;
    pr.repo = QStringLiteral("acme/app");
    pr.headSha = QStringLiteral("sha-7");
    return pr;
}

QString longBody(int seed)
{
    const QString words = QStringLiteral("Grüße, naïve café — 漢字の説明 ✓ line %1 of the review; ").arg(seed);
    QString body;
    while (body.size() < 65536)
        body += words;
    body.truncate(65536);
    return body;
}

QJsonObject comment(qint64 id, const QString &body)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("path"), QStringLiteral("src/main.cpp") },
        { QStringLiteral("body"), body }, { QStringLiteral("user"), login(QStringLiteral("mona")) },
        { QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:20:30Z") }, { QStringLiteral("line"), 3 } };
}

QByteArray page(const QList<QString> &bodies)
{
    QJsonArray entries;
    for (qsizetype i = 0; i < bodies.size(); ++i)
        entries.append(comment(i + 1, bodies.at(i)));
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

// The first page of comments for a benchmark's argument: 0 the long comments, 1 the emoji.
QByteArray firstPage(qint64 which)
{
    if (which == 1)
        return page({ QString::fromUtf8("\xf0\x9f\x91\x8d\xcc\x81").repeated(200000) });
    QList<QString> bodies;
    for (int i = 0; i < 100; ++i)
        bodies.append(longBody(i));
    return page(bodies);
}

void serveComments(FakeHttpServer &fake, QByteArray first)
{
    fake.route("GET", pullPath + QStringLiteral("/comments"), [first](const RecordedRequest &request) {
        const bool later = request.query().queryItemValue(QStringLiteral("page")).toInt() > 1;
        return FakeReply::json(later ? QByteArray("[]") : first);
    });
}

// The comments read and decoded on the main thread, page by page, as the client used to.
QCoro::Task<QList<ReviewComment>> decodedOnTheMainThread(GitHubTransport github, QString path)
{
    QList<ReviewComment> comments;
    for (int page = 1; page <= 20; ++page) {
        const QByteArray body
            = co_await github.send("GET", RestPages::pagePath(path, page), std::nullopt, GitHubMediaType::rest);
        const QJsonArray entries = JsonReader::parseArray(body);
        for (const CommentDTO &entry : JsonReader::readList<CommentDTO>(entries, QString(), &CommentDTO::decode))
            comments.append(entry.model());
        if (entries.size() < RestPages::pageSize)
            break;
    }
    co_return comments;
}

struct Monitors
{
    StallMonitor stall;
    TestSupport::LoopTurns turns { TestSupport::LoopTurns::Clock::threadProcessor };

    void start()
    {
        stall.start();
        turns.start();
    }
    void stop()
    {
        stall.stop();
        turns.stop();
    }
    void report(benchmark::State &state) const
    {
        state.counters["stall_ms"] = stall.longestMs();
        state.counters["turn_ms"] = turns.longestMs();
    }
};

// The two pages: the long comments (0) and the emoji (1).
void commentCases(benchmark::internal::Benchmark *cases)
{
    cases->ArgName("emoji")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

template<class Load>
void loadComments(benchmark::State &state, Load load)
{
    const ServerThread server(
        [which = state.range(0)](FakeHttpServer &fake) { serveComments(fake, firstPage(which)); });
    const GitHubTransport transport(token, server.url());
    const qsizetype expected = state.range(0) == 1 ? 1 : 100;
    Monitors monitors;
    qsizetype read = 0;
    for (auto _ : state) {
        monitors.start();
        read = TestSupport::runTask(load(transport, server.url()), 60000).size();
        monitors.stop();
    }
    if (read != expected)
        state.SkipWithError("the comments did not arrive");
    monitors.report(state);
}

void BM_CommentsDecodedOnTheMainThread(benchmark::State &state)
{
    loadComments(state, [](const GitHubTransport &transport, const QUrl &) {
        return decodedOnTheMainThread(transport, pullPath + QStringLiteral("/comments"));
    });
}
BENCHMARK(BM_CommentsDecodedOnTheMainThread)->Apply(commentCases)->Iterations(20);

void BM_CommentsThroughTheClient(benchmark::State &state)
{
    loadComments(state, [](const GitHubTransport &, const QUrl &origin) {
        return GitHubClient(token, origin).reviewComments(pullRequest());
    });
}
BENCHMARK(BM_CommentsThroughTheClient)->Apply(commentCases)->Iterations(20);

// The model's whole detail load of a pull request with such comments and a small diff: besides
// the decoding, the comparison with the comments on show and the grouping into threads.
void BM_DetailLoadWithLargeComments(benchmark::State &state)
{
    const ServerThread server([which = state.range(0)](FakeHttpServer &fake) {
        routeQuietDashboard(fake);
        fake.route("GET", pullPath,
            FakeReply::text("diff --git a/src/main.cpp b/src/main.cpp\n--- a/src/main.cpp\n+++ b/src/main.cpp\n"
                            "@@ -1 +1 @@\n-a\n+b\n"));
        serveComments(fake, firstPage(which));
    });
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = makeModel(dir, server.url());
    const PullRequest pr = pullRequest();
    Monitors monitors;
    for (auto _ : state) {
        // Every load but the first finds the same comments on show.
        monitors.start();
        TestSupport::runTask(model->loadDetail(pr, true), 60000);
        monitors.stop();
    }
    if (model->detail(pr)->comments().isEmpty() || model->detail(pr)->error())
        state.SkipWithError("the comments did not load");
    monitors.report(state);
}
BENCHMARK(BM_DetailLoadWithLargeComments)->Apply(commentCases)->Iterations(10);

// One comment object of about `bytes` bytes, the size of a small reply.
QByteArray smallReply(qint64 bytes)
{
    return QJsonDocument(comment(1, QString(qsizetype(bytes), u'x'))).toJson(QJsonDocument::Compact);
}

ReviewComment decodeComment(const QByteArray &body)
{
    return CommentDTO::decode(JsonReader::parseObject(body)).model();
}

void BM_SmallReplyDecodedAtOnce(benchmark::State &state)
{
    const QByteArray body = smallReply(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeComment(body));
}
BENCHMARK(BM_SmallReplyDecodedAtOnce)->RangeMultiplier(4)->Range(256, 64 << 10)->Unit(benchmark::kMicrosecond);

QCoro::Task<ReviewComment> decodedOnThePool(QByteArray body)
{
    QFuture<ReviewComment> decoded = runInBackground([body] { return decodeComment(body); });
    co_return co_await takeResult(std::move(decoded));
}

void BM_SmallReplyDecodedOnThePool(benchmark::State &state)
{
    const QByteArray body = smallReply(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TestSupport::runTask(decodedOnThePool(body)));
}
BENCHMARK(BM_SmallReplyDecodedOnThePool)
    ->RangeMultiplier(4)
    ->Range(256, 64 << 10)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
