#include "diffdownload.h"

#include "background.h"
#include "githuberror.h"
#include "jsonreader.h"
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

void appendBlock(QByteArray &diff, const FileDTO &file)
{
    const QByteArray newPath = file.filename.toUtf8();
    const QByteArray oldPath = file.previousFilename ? file.previousFilename->toUtf8() : newPath;
    diff += "diff --git a/" + oldPath + " b/" + newPath + '\n';
    if (file.status == u"added")
        diff += "new file mode 100644\n";
    else if (file.status == u"removed")
        diff += "deleted file mode 100644\n";
    else if (file.status == u"renamed")
        diff += "rename from " + oldPath + "\nrename to " + newPath + '\n';

    if (file.patch) {
        diff += file.status == u"added" ? QByteArray("--- /dev/null\n") : QByteArray("--- a/" + oldPath + '\n');
        diff += file.status == u"removed" ? QByteArray("+++ /dev/null\n") : QByteArray("+++ b/" + newPath + '\n');
        diff += file.patch->toUtf8();
        diff += '\n';
    } else if (file.status != u"renamed") {
        diff += "Binary files differ\n";
    }
}

QByteArray fileBlocks(const QJsonArray &files)
{
    const QList<FileDTO> entries = JsonReader::readList<FileDTO>(files, QString(), &FileDTO::decode);
    QByteArray blocks;
    for (const FileDTO &file : entries)
        appendBlock(blocks, file);
    return blocks;
}

// A diff stitched from the file list's per-file patches, with the headers the parser reads.
// The pages' blocks are joined on the thread pool: together they can run to many megabytes.
QCoro::Task<QByteArray> diffFromFiles(GitHubTransport github, PullRequest pr)
{
    QByteArrayList pages
        = co_await RestPages::read(github, RepositoryPath::pullRequest(pr, u"/files"), filePages, &fileBlocks);
    // Made before it is awaited: g++ 12 miscompiles a lambda's init-capture within a co_await.
    QFuture<QByteArray> joined = runInBackground([pages = std::move(pages)] { return pages.join(); });
    co_return co_await takeResult(std::move(joined));
}

bool tooLarge(const GitHubError &error)
{
    return error.kind() == GitHubError::Kind::http && (error.status() == 422 || error.status() == 406);
}

}

QCoro::Task<QByteArray> diff(GitHubTransport github, PullRequest pr)
{
    const QString path = RepositoryPath::pullRequest(pr);
    try {
        co_return co_await github.send("GET", path, std::nullopt, GitHubMediaType::diff);
    } catch (const GitHubError &error) {
        if (!tooLarge(error))
            throw;
    }
    co_return co_await diffFromFiles(github, std::move(pr));
}

}
