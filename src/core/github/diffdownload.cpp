#include "diffdownload.h"

#include "githuberror.h"
#include "jsonreader.h"
#include "repositorypath.h"
#include "restpages.h"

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

void appendFileBlocks(QByteArray &diff, const QJsonArray &files)
{
    const QList<FileDTO> entries = JsonReader::readList<FileDTO>(files, QString(), &FileDTO::decode);
    for (const FileDTO &file : entries)
        appendBlock(diff, file);
}

// A diff stitched from the file list's per-file patches, with the headers the parser reads.
QCoro::Task<QByteArray> diffFromFiles(GitHubTransport github, PullRequest pr)
{
    QByteArray diff;
    co_await RestPages::read(github, RepositoryPath::pullRequest(pr, u"/files"), filePages,
        [&diff](const QJsonArray &files) { appendFileBlocks(diff, files); });
    co_return diff;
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
