#include "diffdownload.h"

#include "background.h"
#include "githuberror.h"
#include "jsonreader.h"
#include "lossyutf8.h"
#include "repositorypath.h"
#include "restpages.h"
#include "takeresult.h"

namespace DiffDownload {

namespace {

// The pages of the file list a stitched diff reads at most.
constexpr int filePages = 30;

// One entry of GitHub's file list of a pull request.
struct FileDTO
{
    QString filename;
    std::optional<QString> previousFilename;
    QString status;
    std::optional<QString> patch;

    static FileDTO decode(const JsonReader &json)
    {
        return FileDTO { json.string(u"filename"), json.optionalString(u"previous_filename"), json.string(u"status"),
            json.optionalString(u"patch") };
    }
};

void appendBlock(QString &diff, const FileDTO &file)
{
    const QString &newPath = file.filename;
    const QString &oldPath = file.previousFilename ? *file.previousFilename : file.filename;
    diff += u"diff --git a/" + oldPath + u" b/" + newPath + u'\n';
    if (file.status == u"added")
        diff += u"new file mode 100644\n";
    else if (file.status == u"removed")
        diff += u"deleted file mode 100644\n";
    else if (file.status == u"renamed")
        diff += u"rename from " + oldPath + u"\nrename to " + newPath + u'\n';

    if (file.patch) {
        diff += file.status == u"added" ? QStringLiteral("--- /dev/null\n") : QString(u"--- a/" + oldPath + u'\n');
        diff += file.status == u"removed" ? QStringLiteral("+++ /dev/null\n") : QString(u"+++ b/" + newPath + u'\n');
        diff += *file.patch;
        diff += u'\n';
    } else if (file.status != u"renamed") {
        diff += u"Binary files differ\n";
    }
}

void appendFileBlocks(QString &diff, const QJsonArray &files)
{
    const QList<FileDTO> entries = JsonReader::readList<FileDTO>(files, QString(), &FileDTO::decode);
    for (const FileDTO &file : entries)
        appendBlock(diff, file);
}

// A diff stitched from the file list's per-file patches, with the headers the parser reads.
QCoro::Task<QString> diffFromFiles(GitHubTransport github, PullRequest pr)
{
    QString diff;
    co_await RestPages::read(github, RepositoryPath::pullRequest(pr, u"/files"), filePages,
        [&diff](const QJsonArray &files) { appendFileBlocks(diff, files); });
    co_return diff;
}

// A large diff takes a noticeable time to decode: keep it off the calling (main) thread.
// A plain function, so that the lambda captures a local of its own and not a coroutine's.
QFuture<QString> decodeInBackground(QByteArray bytes)
{
    return runInBackground([bytes = std::move(bytes)] { return LossyUtf8::decode(bytes); });
}

bool tooLarge(const GitHubError &error)
{
    return error.kind() == GitHubError::Kind::http && (error.status() == 422 || error.status() == 406);
}

}

QCoro::Task<QString> diff(GitHubTransport github, PullRequest pr)
{
    const QString path = RepositoryPath::pullRequest(pr);
    try {
        QByteArray text = co_await github.send("GET", path, std::nullopt, GitHubMediaType::diff);
        co_return co_await takeResult(decodeInBackground(std::move(text)));
    } catch (const GitHubError &error) {
        if (!tooLarge(error))
            throw;
    }
    co_return co_await diffFromFiles(github, std::move(pr));
}

}
