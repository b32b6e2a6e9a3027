/*
 * Sends the client's markdown and diff requests to a fake server that answers with gzip bodies,
 * and checks which bodies load and which fail with what message. The helpers build the bodies with
 * zlib; the test cases then damage or shorten a whole stream, or send one that grows far beyond
 * the client's size limits. Each check first sets the reply for a path and then makes the request,
 * so a route set later for the same path has to replace the earlier one.
 */
#include "githuberror.h"
#include "githubtest.h"
#include "networkerror.h"

#include <zlib.h>

using TestSupport::FakeReply;
using TestSupport::runTask;

namespace {

// `data` as a gzip stream, as a server sends it with "Content-Encoding: gzip".
QByteArray gzip(const QByteArray &data)
{
    z_stream stream = {};
    // Window bits of 15 are the largest window, and adding 16 makes zlib write a gzip header and
    // trailer in place of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. Its worst-case size lets the single deflate call
    // with Z_FINISH below write the whole stream, so no loop is needed.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A gzip stream of `size` zero bytes, made a megabyte at a time: a decompression bomb.
QByteArray gzippedZeros(qsizetype size)
{
    const QByteArray chunk(1024 * 1024, '\0');
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[64 * 1024];
    for (qsizetype written = 0; written < size; written += chunk.size()) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
        stream.avail_in = uInt(chunk.size());
        // Z_FINISH goes with the last chunk only, as it ends the stream and writes the trailer.
        // For 200 MB that is the chunk at `written` = 199 MB. A size that is not a whole number of
        // megabytes is rounded up.
        const int flush = written + chunk.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // A full buffer means zlib may still hold output, so the same chunk goes on until a call
        // leaves room. Only then may next_in move to the next chunk.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

FakeReply gzipped(QByteArray body, QByteArray contentType)
{
    return FakeReply::text(std::move(body), 200, std::move(contentType)).withHeader("Content-Encoding", "gzip");
}

// A diff of generated lines, which compresses several hundred to one.
QByteArray generatedDiff(qsizetype size)
{
    QByteArray diff = "diff --git a/gen.txt b/gen.txt\n--- a/gen.txt\n+++ b/gen.txt\n@@ -0,0 +1,1 @@\n";
    // Whole lines of 18 bytes are added, so the result can pass `size` by up to 17 bytes. Callers
    // compare with the real size of the result.
    while (diff.size() < size)
        diff += "+generated = true\n";
    return diff;
}

class CompressedReplyTest : public GitHubTest
{
protected:
    QString diffPath() const { return QStringLiteral("/repos/octo/tools/pulls/42"); }
};

TEST_F(CompressedReplyTest, ABodyThatFailsToDecompressFailsTheRequest)
{
    const QByteArray whole = gzip("<p>" + QByteArray(100'000, 'a') + "</p>");
    QByteArray corrupt = whole;
    // Starts behind the 10-byte gzip header and stops before the 8-byte trailer, so the body is
    // still recognised as gzip and the damage lies in the compressed data. XOR with a nonzero
    // value changes every byte it touches.
    for (qsizetype i = 20; i < corrupt.size() - 8; i += 7)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    const QString damaged = QStringLiteral("The reply's compressed body is damaged.");
    const QString early = QStringLiteral("The reply's compressed body ended early.");
    struct BodyCase
    {
        const char *name;
        QByteArray body;
        QString textFailure; // for the rendered markdown
        QString diffFailure;
    };
    // Dropping the last 4 bytes removes only the length field of the gzip trailer: all the data
    // can be unpacked, yet the request must fail. The 200 MB body exceeds both the 64 MB and the
    // 128 MB limit, so it serves both requests.
    const QList<BodyCase> cases {
        { "corrupt", corrupt, damaged, damaged },
        { "cut short", whole.left(whole.size() / 2), early, early },
        { "without its length", whole.chopped(4), early, early },
        { "a bomb", gzippedZeros(200 * 1024 * 1024),
            QStringLiteral("The reply is larger than 64 MB once decompressed."),
            QStringLiteral("The reply is larger than 128 MB once decompressed.") },
    };
    for (const BodyCase &c : cases) {
        server.route("POST", QStringLiteral("/markdown"), gzipped(c.body, "text/html;charset=utf-8"));
        EXPECT_EQ(failure<NetworkError>(client.renderMarkdown(QStringLiteral("hi"), QStringLiteral("octo/tools"))),
            c.textFailure)
            << c.name;
        server.route("GET", diffPath(), gzipped(c.body, "text/plain"));
        EXPECT_EQ(failure<NetworkError>(client.diff(pullRequest())), c.diffFailure) << c.name;
    }
    // An error reply stays an error of its status.
    server.route("GET", diffPath(), FakeReply::text(corrupt, 500).withHeader("Content-Encoding", "gzip"));
    EXPECT_TRUE(failure<GitHubError>(client.diff(pullRequest())).startsWith(u"GitHub returned 500"));
    // An encoding that was not asked for is not taken as text.
    server.route("GET", diffPath(), gzipped(whole, "text/plain").withHeader("Content-Encoding", "br"));
    EXPECT_FALSE(failure<NetworkError>(client.diff(pullRequest())).isEmpty());
}

TEST_F(CompressedReplyTest, ALargeDiffThatCompressesVeryWellStillLoads)
{
    const QByteArray diff = generatedDiff(12 * 1024 * 1024);
    const QByteArray body = gzip(diff);
    // Without this ratio the test would prove nothing, hence the ASSERT. The 12 MB diff is far
    // below the 128 MB limit, so a high ratio alone must not get a reply refused.
    ASSERT_GT(diff.size() / body.size(), 293);
    server.route("GET", diffPath(), gzipped(body, "text/plain"));
    EXPECT_EQ(runTask(client.diff(pullRequest())).size(), diff.size());
}

}
