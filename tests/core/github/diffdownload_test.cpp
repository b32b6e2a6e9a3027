/*
 * Checks how the client fetches the diff of a pull request. Normally the reply's bytes are handed
 * on unchanged; when the server refuses the diff as too large, the client builds one from the
 * paged list of changed files. The tests set a route for the diff and, where the list is needed,
 * one for the files, then compare the resulting text, the error or the recorded requests. In the
 * paging tests the page number in the request decides the reply.
 */
#include "diffparser.h"
#include "githubtest.h"

#include <QJsonArray>
#include <QJsonDocument>

using TestSupport::FakeReply;
using TestSupport::RecordedRequest;

namespace {

const QString diffPath = QStringLiteral("/repos/octo/tools/pulls/42");
const QString filesPath = QStringLiteral("/repos/octo/tools/pulls/42/files");

// GitHub's refusal of a diff with too many files.
FakeReply tooLarge(int status = 406)
{
    // Only the HTTP status varies. The body keeps its own "406" even when the reply is sent with
    // 422.
    return FakeReply::json(
        R"({"message":"Sorry, the diff exceeded the maximum number of files (300). Consider using 'List pull requests files' API or locally cloning the repository instead.","errors":[{"resource":"PullRequest","field":"diff","code":"too_large"}],"documentation_url":"https://docs.github.com/rest/pulls/pulls#list-pull-requests-files","status":"406"})",
        status);
}

// Builds one entry of the file list. A missing patch and an empty one are different cases: the
// first is written as a binary file, the second as file headers followed by an empty line.
QJsonObject file(const QString &name, const char *status, std::optional<QString> patch = std::nullopt,
    std::optional<QString> previous = std::nullopt)
{
    QJsonObject entry { { QStringLiteral("filename"), name }, { QStringLiteral("status"), QString::fromUtf8(status) },
        { QStringLiteral("sha"), QStringLiteral("d91e4fe3c2b1a0f9e8d7c6b5a4f3e2d1c0b9a8f7") },
        { QStringLiteral("additions"), 1 } };
    // The key is always present, with null for no patch. An empty QString still counts as a patch
    // and is sent as "".
    entry.insert(u"patch", patch ? QJsonValue(*patch) : QJsonValue::Null);
    if (previous)
        entry.insert(u"previous_filename", *previous);
    return entry;
}

// The index makes the names within a page distinct: prefix "f" and count 100 give f0 to f99.
QJsonArray files(int count, const QString &prefix)
{
    QJsonArray page;
    for (int i = 0; i < count; ++i)
        page.append(file(prefix + QString::number(i), "modified", QStringLiteral("@@ -1 +1 @@\n-a\n+b")));
    return page;
}

int pageOf(const RecordedRequest &request)
{
    // Gives 0 when the parameter is absent or not a number, which matches no real page since pages
    // count from 1.
    return request.query().queryItemValue(QStringLiteral("page")).toInt();
}

class DiffDownloadTest : public GitHubTest
{
protected:
    QString stitched(const QJsonArray &page)
    {
        // Refusing the diff forces the way through the file list. The list route gives the same
        // reply for every page number, so `page` should hold fewer than 100 entries; a full page
        // would be asked for again.
        server.route("GET", diffPath, tooLarge());
        server.route("GET", filesPath, FakeReply::json(QJsonDocument(page).toJson()));
        return QString::fromUtf8(TestSupport::runTask(client.diff(pullRequest())));
    }
};

TEST_F(DiffDownloadTest, DownloadsTheDiffAsItsBytes)
{
    const QByteArray diff = fixture("pull.diff");
    server.route("GET", diffPath, FakeReply::text(diff, 200, "text/plain; charset=utf-8"));

    EXPECT_EQ(TestSupport::runTask(client.diff(pullRequest())), diff);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.target, diffPath.toUtf8());
    // The path is that of the pull request itself, so it is this header that asks for a diff
    // instead of JSON.
    EXPECT_EQ(request.header("Accept"), "application/vnd.github.v3.diff");
}

TEST_F(DiffDownloadTest, PassesBytesThatAreNotUtf8AsSentForTheParserToRepair)
{
    // Holds four kinds of invalid UTF-8: a lone Latin-1 byte, a byte that UTF-8 never uses, a
    // three-byte sequence cut off after two, and an encoded surrogate. The last line also has no
    // line break.
    const QByteArray bytes = "diff --git a/f b/f\n@@ -0,0 +1,2 @@\n+caf\xe9 \xff \xe2\x82\n+\xed\xa0\x80";
    server.route("GET", diffPath, FakeReply::text(bytes));

    const QByteArray diff = TestSupport::runTask(client.diff(pullRequest()));
    // Compared as bytes: had the download decoded the text, the invalid bytes would already be
    // replaced here.
    EXPECT_EQ(diff, bytes);
    const QList<DiffFile> files = DiffParser::parse(diff);
    ASSERT_EQ(files.size(), 1);
    const DiffLines &lines = files[0].hunks[0].lines;
    ASSERT_EQ(lines.size(), 2);
    // The cut-off sequence of two bytes becomes one replacement character, while the surrogate on
    // the next line becomes three, one for each byte.
    EXPECT_EQ(files[0].text(lines[0]), QStringLiteral("caf\ufffd \ufffd \ufffd"));
    EXPECT_EQ(files[0].text(lines[1]), QStringLiteral("\ufffd\ufffd\ufffd"));
}

TEST_F(DiffDownloadTest, StitchesTheDiffFromTheFileListWhenGitHubRefusesIt)
{
    // The blocks follow one another in a single text. The rename without a patch gets no "Binary
    // files differ" line, unlike the picture, and the last block shows an old name used in the
    // headers without any rename lines.
    const QString expected = QStringLiteral(
        "diff --git a/README.md b/README.md\n--- a/README.md\n+++ b/README.md\n"
        "@@ -1,2 +1,3 @@\n old readme\n line two\n+Grüße, 世界\n"
        "diff --git a/added.txt b/added.txt\nnew file mode 100644\n--- /dev/null\n+++ b/added.txt\n"
        "@@ -0,0 +1,2 @@\n+fresh\n+file\n"
        "diff --git a/logo.png b/logo.png\nBinary files differ\n"
        "diff --git a/old.txt b/new.txt\nrename from old.txt\nrename to new.txt\n"
        "diff --git a/obsolete.txt b/obsolete.txt\ndeleted file mode 100644\n--- a/obsolete.txt\n+++ /dev/null\n"
        "@@ -1 +0,0 @@\n-gone\n"
        "diff --git a/src/math.c b/src/math.c\n--- a/src/math.c\n+++ b/src/math.c\n"
        "@@ -1,4 +1,9 @@\n int add(int a, int b)\n {\n-    return a + b;\n+    return a + b; // sum\n+}\n+\n"
        "+int sub(int a, int b)\n+{\n+    return a - b;\n }\n"
        "diff --git a/docs/original.md b/docs/copy.md\n--- a/docs/original.md\n+++ b/docs/copy.md\n\n");
    for (int status : { 406, 422 }) {
        // Drops the requests of the previous status, so that the single page expected below
        // belongs to this round.
        server.clearRequests();
        server.route("GET", diffPath, tooLarge(status));
        server.route("GET", filesPath, FakeReply::json(fixture("files-page.json")));

        EXPECT_EQ(QString::fromUtf8(TestSupport::runTask(client.diff(pullRequest()))), expected);
        const QList<RecordedRequest> pages = server.requests("GET", filesPath);
        ASSERT_EQ(pages.size(), 1);
        // One request is enough because the fixture is not a full page of 100.
        EXPECT_EQ(pages.first().target, "/repos/octo/tools/pulls/42/files?per_page=100&page=1");
        EXPECT_EQ(pages.first().header("Accept"), "application/vnd.github+json");
    }
}

TEST_F(DiffDownloadTest, WritesOneBlockPerFile)
{
    const QString patch = QStringLiteral("@@ -1 +1 @@\n-a\n+b");
    // The patches come without a final line break, so each block adds one: a patch ending in "+b"
    // is written as "+b\n", and an empty patch leaves a lone "\n". The status is matched by case:
    // "Renamed" gets no rename lines, though its previous name is still used in the header.
    const QList<std::pair<QJsonObject, QString>> cases {
        { file(QStringLiteral("src/a.c"), "modified", patch),
            QString(u"diff --git a/src/a.c b/src/a.c\n--- a/src/a.c\n+++ b/src/a.c\n" + patch + u"\n") },
        { file(QStringLiteral("old.txt"), "removed", patch),
            QString(u"diff --git a/old.txt b/old.txt\ndeleted file mode 100644\n--- a/old.txt\n+++ /dev/null\n" + patch
                + u"\n") },
        { file(QStringLiteral("new.txt"), "renamed", patch, QStringLiteral("old.txt")),
            QString(u"diff --git a/old.txt b/new.txt\nrename from old.txt\nrename to new.txt\n--- a/old.txt\n+++ "
                    u"b/new.txt\n"
                + patch + u"\n") },
        { file(QStringLiteral("new.bin"), "added"),
            QStringLiteral("diff --git a/new.bin b/new.bin\nnew file mode 100644\nBinary files differ\n") },
        { file(QStringLiteral("a.txt"), "modified", QString()),
            QStringLiteral("diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ b/a.txt\n\n") },
        { file(QStringLiteral("b.txt"), "Renamed", std::nullopt, QStringLiteral("a.txt")),
            QStringLiteral("diff --git a/a.txt b/b.txt\nBinary files differ\n") },
    };
    for (const auto &[entry, block] : cases) {
        SCOPED_TRACE(entry.value(u"filename").toString().toStdString());
        EXPECT_EQ(stitched(QJsonArray { entry }), block);
    }
    // An empty list is not an error; it gives an empty diff.
    EXPECT_EQ(stitched(QJsonArray {}), QString());
}

TEST_F(DiffDownloadTest, OtherFailuresDoNotStitch)
{
    // Only a refusal for size may lead to the file list. These statuses reach the caller as they
    // are.
    for (int status : { 404, 401, 500 }) {
        server.route("GET", diffPath, FakeReply::json(R"({"message":"No"})", status));
        EXPECT_EQ(failure<GitHubError>(client.diff(pullRequest())),
            QString(u"GitHub returned " + QString::number(status) + u": No"));
    }
    server.route("GET", diffPath, FakeReply::disconnect());
    EXPECT_THROW(TestSupport::runTask(client.diff(pullRequest())), NetworkError);
    // Covers all the requests above, the dropped connection included.
    EXPECT_TRUE(server.requests("GET", filesPath).isEmpty());
}

TEST_F(DiffDownloadTest, ReadsFurtherPagesOnlyAfterAFullOne)
{
    server.route("GET", diffPath, tooLarge());
    // Page 1 holds exactly 100 files, so the client cannot know it was the last and must ask once
    // more. The empty page 2 ends the reading.
    server.route("GET", filesPath, [](const RecordedRequest &request) {
        return FakeReply::json(QJsonDocument(files(pageOf(request) == 1 ? 100 : 0, QStringLiteral("f"))).toJson());
    });
    EXPECT_EQ(TestSupport::runTask(client.diff(pullRequest())).count("diff --git "), 100);
    EXPECT_EQ(server.requests("GET", filesPath).size(), 2);
}

TEST_F(DiffDownloadTest, ReadsAtMostThirtyPages)
{
    server.route("GET", diffPath, tooLarge());
    // Every page is full, so only the limit stops the reading: 30 pages of 100 files make 3000
    // blocks. The page number in the names shows in the result which page a file came from.
    server.route("GET", filesPath, [](const RecordedRequest &request) {
        return FakeReply::json(
            QJsonDocument(files(100, QString(u"p" + QString::number(pageOf(request)) + u"/f"))).toJson());
    });

    const QString diff = QString::fromUtf8(TestSupport::runTask(client.diff(pullRequest())));

    EXPECT_EQ(diff.count(u"diff --git "), 3000);
    EXPECT_TRUE(diff.endsWith(u"diff --git a/p30/f99 b/p30/f99\n--- a/p30/f99\n+++ b/p30/f99\n@@ -1 +1 @@\n-a\n+b\n"));
    const QList<RecordedRequest> pages = server.requests("GET", filesPath);
    ASSERT_EQ(pages.size(), 30);
    // Pages are requested one after the other from 1 to 30, with none skipped or repeated.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(pageOf(pages.at(i)), i + 1);
}

TEST_F(DiffDownloadTest, AFailingPageFailsTheWholeStitching)
{
    server.route("GET", diffPath, tooLarge());
    // The first page is full, so the second is read and fails. The 100 files already read must not
    // be returned as if they were the whole diff.
    server.route("GET", filesPath, [](const RecordedRequest &request) {
        return pageOf(request) == 1 ? FakeReply::json(QJsonDocument(files(100, QStringLiteral("f"))).toJson())
                                    : FakeReply::json(R"({"message":"Server Error"})", 500);
    });
    EXPECT_EQ(failure<GitHubError>(client.diff(pullRequest())), QStringLiteral("GitHub returned 500: Server Error"));

    // A refusal of the list itself is a plain error; there is no further way to fall back on.
    server.route("GET", filesPath, tooLarge());
    EXPECT_THROW(TestSupport::runTask(client.diff(pullRequest())), GitHubError);

    // In turn: an entry without its file name, an object where the list should be, and a patch
    // that is a number. The diff route set at the top still refuses, so each request gets as far
    // as the list.
    for (const QByteArray &page : { QByteArray(R"([{"status":"added"}])"), QByteArray(R"({"files":[]})"),
             QByteArray(R"([{"filename":"a","status":"added","patch":7}])") }) {
        server.route("GET", filesPath, FakeReply::json(page));
        EXPECT_FALSE(failure<DecodingError>(client.diff(pullRequest())).isEmpty()) << page.constData();
    }
}

TEST_F(DiffDownloadTest, PassesATwentyMegabyteDiffThrough)
{
    const QByteArray gitDiff = fixture("pull.diff");
    QByteArray diff = gitDiff;
    // Exactly 100 bytes, all ASCII, so the filler has as many characters as bytes.
    const QByteArray line = "+" + QByteArray(98, 'x') + "\n";
    diff.reserve(20 * 1024 * 1024 + diff.size());
    while (diff.size() < 20 * 1024 * 1024)
        diff += line;
    server.route("GET", diffPath, FakeReply::text(diff));

    const QString text = QString::fromUtf8(TestSupport::runTask(client.diff(pullRequest()), 60000));
    // The fixture may have fewer characters than bytes, so its decoded length is taken and only
    // the filler is counted in bytes. Comparing with diff.size() alone would be wrong by one for
    // each two-byte character.
    EXPECT_EQ(text.size(), QString::fromUtf8(gitDiff).size() + diff.size() - gitDiff.size());
    EXPECT_TRUE(text.endsWith(QString::fromLatin1(line)));
}

}
