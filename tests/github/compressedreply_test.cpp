/*
 * Serves gzip bodies from a fake server and checks how the GitHub client takes them. A damaged
 * stream, or one that swells enormously, must end in a NetworkError, while a large and very
 * repetitive diff must still load whole. gzip() builds the bodies, gzipped() wraps them in a reply
 * with the matching header, and each test routes that reply before it makes the client's call.
 */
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
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapping.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst-case size, so the one deflate() call with Z_FINISH has room
    // for the whole stream.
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

FakeReply gzipped(QByteArray body, QByteArray contentType)
{
    return FakeReply::text(std::move(body), 200, std::move(contentType)).withHeader("Content-Encoding", "gzip");
}

// A diff of generated lines, which compresses several hundred to one.
QByteArray generatedDiff(qsizetype size)
{
    QByteArray diff = "diff --git a/gen.txt b/gen.txt\n--- a/gen.txt\n+++ b/gen.txt\n@@ -0,0 +1,1 @@\n";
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
    QByteArray corrupt = gzip("<p>" + QByteArray(100'000, 'a') + "</p>");
    // Starts past the 10-byte gzip header and stops before the 8-byte trailer, so the body still
    // looks like gzip and only its compressed data is damaged.
    for (qsizetype i = 20; i < corrupt.size() - 8; i += 7)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    const QList<std::pair<const char *, QByteArray>> bodies {
        { "corrupt", corrupt },
        { "a bomb", gzip(QByteArray(200 * 1024 * 1024, '\0')) },
    };
    for (const auto &[name, body] : bodies) {
        server.route("POST", QStringLiteral("/markdown"), gzipped(body, "text/html;charset=utf-8"));
        EXPECT_FALSE(
            failure<NetworkError>(client.renderMarkdown(QStringLiteral("hi"), QStringLiteral("octo/tools"))).isEmpty())
            << name;
        server.route("GET", diffPath(), gzipped(body, "text/plain"));
        EXPECT_FALSE(failure<NetworkError>(client.diff(pullRequest())).isEmpty()) << name;
    }
}

TEST_F(CompressedReplyTest, ALargeDiffThatCompressesVeryWellStillLoads)
{
    const QByteArray diff = generatedDiff(12 * 1024 * 1024);
    const QByteArray body = gzip(diff);
    // Integer division, so passing takes a ratio of at least 294: the 12 MiB diff must shrink
    // below about 43 kB.
    ASSERT_GT(diff.size() / body.size(), 293);
    server.route("GET", diffPath(), gzipped(body, "text/plain"));
    EXPECT_EQ(runTask(client.diff(pullRequest())).size(), diff.size());
}

}
