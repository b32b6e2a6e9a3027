// Real patches made by git, read by the parser and by `git apply --numstat --summary`: both must
// agree on every file's path, status, binary flag and line counts.
#include "diffparser.h"
#include "diffprinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Status = DiffFile::Status;

// What git apply says about one file of a patch.
struct GitVerdict
{
    // The path git prints in the numstat record. For a rename or copy it is the new path, which is
    // why expectAgreement compares it with newPath as well.
    QString path;
    // Numstat writes "-" in place of both counts for a binary file, so the counts stay 0 when this
    // is true.
    bool isBinary = false;
    qint64 additions = 0;
    qint64 deletions = 0;
    // A numstat record says nothing about status, so each file counts as modified until a summary
    // line says otherwise.
    Status status = Status::modified;
    QString sourcePath; // the old path of a rename or copy
};

// A throwaway repository for one test, removed with the object. Files are changed directly in the
// work tree, commit() records them, and verdicts() asks git to judge a patch. Each git call goes
// through git(), which shuts out the machine's own configuration.
class GitRepository
{
public:
    // The directories are members, so they exist by the time this body runs git in one of them.
    GitRepository() { git({ QStringLiteral("init"), QStringLiteral("-q") }); }

    // Runs git to its end and returns its standard output. A failure is recorded with EXPECT,
    // which does not stop the test, so the caller still gets whatever was printed, possibly
    // nothing.
    QByteArray git(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        // Start from the real environment so that git is still found through PATH, then override
        // only what could change its output.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // System and user settings, such as rename detection or line-ending conversion, would
        // otherwise change the patches from one machine to the next.
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
        // applySummary matches English words such as "create mode", so the messages must not be
        // translated.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        // With the user's configuration shut out, commit needs a name and address from here. These
        // options stand before the arguments, so a caller may begin with further global options,
        // as the core.quotePath parameter does, before naming the subcommand.
        process.start(QStringLiteral("git"),
            QStringList { QStringLiteral("-c"), QStringLiteral("user.name=Reviewer"), QStringLiteral("-c"),
                QStringLiteral("user.email=r@example.com") }
                + arguments);
        // False after 20 seconds or when git could not start. The check below then stops at the
        // first operand and never asks an unfinished process for its exit code.
        const bool finished = process.waitForFinished(20000);
        EXPECT_TRUE(finished && process.exitCode() == 0)
            << arguments.join(u' ').toStdString() << ": " << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    // Creates or overwrites a file, making its parent directories first. The ASSERT leaves only
    // this method, so after a failed open the caller goes on with the file unwritten.
    void write(const QString &path, const QByteArray &content)
    {
        const QString full = m_dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        // The file is closed, and its content flushed, when this object goes out of scope, before
        // the next git command runs.
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
    }

    // Adds the owner's execute bit and keeps the other permissions. Git records this bit as a
    // change from mode 100644 to 100755.
    void makeExecutable(const QString &path)
    {
        QFile::setPermissions(m_dir.filePath(path), QFile::permissions(m_dir.filePath(path)) | QFileDevice::ExeOwner);
    }

    void remove(const QString &path) { QFile::remove(m_dir.filePath(path)); }

    void rename(const QString &from, const QString &to) { QFile::rename(m_dir.filePath(from), m_dir.filePath(to)); }

    // Adding with -A stages deletions and new files too. A rename is therefore committed as a
    // removal plus an addition, and git pairs the two again by similarity only when it makes a
    // diff.
    void commit()
    {
        git({ QStringLiteral("add"), QStringLiteral("-A") });
        git({ QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("change") });
    }

    // `git apply --numstat --summary -z` of a patch.
    QList<GitVerdict> verdicts(const QByteArray &patch)
    {
        QFile file(m_patchDir.filePath(QStringLiteral("patch.diff")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(patch);
        // Close before running git, since buffered bytes might not have reached the disk yet.
        file.close();
        // With --numstat or --summary git only reports on the patch and leaves the work tree
        // alone. With -z it prints paths raw, so nothing here has to undo quoting.
        const QByteArray output = git({ QStringLiteral("apply"), QStringLiteral("--numstat"),
            QStringLiteral("--summary"), QStringLiteral("-z"), file.fileName() });
        return readVerdicts(output);
    }

private:
    // Splits the output at its last NUL, builds one verdict per numstat record, then lets the
    // summary lines refine those verdicts. The order matters, because applySummary looks up files
    // that must already be listed.
    static QList<GitVerdict> readVerdicts(const QByteArray &output)
    {
        // NUL-terminated "added TAB deleted TAB path" records, then one summary line per notable file.
        QList<GitVerdict> verdicts;
        // Without any NUL, lastIndexOf gives -1 and the summary starts at 0, so there are no
        // records.
        const qsizetype summaryStart = output.lastIndexOf('\0') + 1;
        for (const QByteArray &record : output.first(summaryStart).split('\0')) {
            const QList<QByteArray> fields = record.split('\t');
            // Splitting after the final NUL leaves one empty piece, which has a single field and
            // is skipped here.
            if (fields.size() < 3)
                continue;
            GitVerdict verdict;
            // For a binary file the fields are "-", which toLongLong turns into 0, so the two
            // counts need no special case.
            verdict.isBinary = fields[0] == "-";
            verdict.additions = fields[0].toLongLong();
            verdict.deletions = fields[1].toLongLong();
            // Cut the path from the whole record instead of taking fields[2], because a path may
            // itself hold a tab. For "1 TAB 0 TAB ta TAB b.txt" the offset is 1 + 1 + 2 = 4, which
            // leaves the full "ta TAB b.txt".
            verdict.path = QString::fromUtf8(record.sliced(fields[0].size() + fields[1].size() + 2));
            verdicts.append(verdict);
        }
        for (const QByteArray &line : output.sliced(summaryStart).split('\n'))
            applySummary(QString::fromUtf8(line), verdicts);
        return verdicts;
    }

    // Takes the rest of a rename or copy line, such as "a.txt => b.txt (100%)", and returns the
    // old and new path.
    static std::pair<QString, QString> renamePaths(QString text)
    {
        // Drops the similarity at the end. Searching from the back keeps a " (" that belongs to a
        // path.
        text.truncate(text.lastIndexOf(QStringLiteral(" (")));
        // Git folds a shared directory into a prefix before braces. For "dir/{old => new}.txt",
        // open is 4 and close is 15, so the 10 units between them are split, and "dir/" and ".txt"
        // are put back around each side.
        const qsizetype open = text.indexOf(u'{');
        const qsizetype close = text.lastIndexOf(u'}');
        if (open >= 0 && close > open) {
            // "dir/{old => new}.txt"
            const QStringList sides = text.sliced(open + 1, close - open - 1).split(QStringLiteral(" => "));
            return { text.first(open) + sides.value(0) + text.sliced(close + 1),
                text.first(open) + sides.value(1) + text.sliced(close + 1) };
        }
        const QStringList sides = text.split(QStringLiteral(" => "));
        // value() gives an empty string when the arrow is missing, where indexing would run past
        // the end.
        return { sides.value(0), sides.value(1) };
    }

    // Changes the verdict that one summary line names. Lines with another beginning, such as "
    // mode change " or the empty last line, match no branch and leave the file modified.
    static void applySummary(const QString &line, QList<GitVerdict> &verdicts)
    {
        // Returns a pointer into the list, valid because nothing is added to it while the summary
        // is read. An unknown path records a failure and gives null, which each caller tests.
        const auto verdictFor = [&](const QString &path) -> GitVerdict * {
            for (GitVerdict &verdict : verdicts) {
                if (verdict.path == path)
                    return &verdict;
            }
            ADD_FAILURE() << "summary names an unknown file: " << path.toStdString();
            return nullptr;
        };
        static const QString create = QStringLiteral(" create mode ");
        static const QString remove = QStringLiteral(" delete mode ");
        static const QString rename = QStringLiteral(" rename ");
        static const QString copy = QStringLiteral(" copy ");
        if (line.startsWith(create) || line.startsWith(remove)) {
            // Both prefixes are 13 units long, so create.size() fits the delete line too.
            // section() then drops the mode and keeps the rest with its spaces: "100644 é empty"
            // gives "é empty".
            if (GitVerdict *verdict = verdictFor(line.sliced(create.size()).section(u' ', 1)))
                verdict->status = line.startsWith(create) ? Status::added : Status::deleted;
        } else if (line.startsWith(rename) || line.startsWith(copy)) {
            const bool isRename = line.startsWith(rename);
            const auto [from, to] = renamePaths(line.sliced(isRename ? rename.size() : copy.size()));
            if (GitVerdict *verdict = verdictFor(to)) {
                // A copy has no status of its own in this comparison. It counts as modified and is
                // told apart by its source path.
                verdict->status = isRename ? Status::renamed : Status::modified;
                verdict->sourcePath = from;
            }
        }
    }

    // Kept apart from the repository so that `git add -A` cannot pick up the patch file.
    QTemporaryDir m_patchDir;
    QTemporaryDir m_dir;
};

// Lines from one number to another, both included. The ending can be replaced to make CRLF files.
QByteArray numbered(int from, int to, const QByteArray &end = "\n")
{
    QByteArray text;
    for (int i = from; i <= to; ++i)
        text += "line " + QByteArray::number(i) + end;
    return text;
}

// Commits a first state and changes it in every way a pull request can change a file.
void makeHistory(GitRepository &repo)
{
    repo.write(QStringLiteral("keep.txt"), numbered(1, 100));
    repo.write(QStringLiteral("moved-same.txt"), numbered(1, 20));
    repo.write(QStringLiteral("moved-changed.txt"), numbered(1, 20));
    // Left untouched by the second commit, so only --find-copies-harder makes git consider it as
    // the source of the two copies.
    repo.write(QStringLiteral("original.txt"), numbered(200, 230));
    repo.write(QStringLiteral("gone.txt"), "bye\n");
    // The length is given because the data starts with a NUL, where a plain C string would end.
    // That NUL also makes git treat the file as binary.
    repo.write(QStringLiteral("gone.bin"), QByteArray("\0\1\2binary", 9));
    repo.write(QStringLiteral("changed.bin"), QByteArray("\0\1\2old", 6));
    repo.write(QStringLiteral("empty-gone"), "");
    repo.write(QStringLiteral("mode.sh"), "echo\n");
    repo.write(QStringLiteral("mode-and-text.sh"), "echo one\n");
    repo.write(QStringLiteral("crlf.txt"), numbered(1, 5, "\r\n"));
    repo.write(QStringLiteral("no-newline.txt"), "first\nlast");
    repo.write(QStringLiteral("gains-newline.txt"), "only");
    repo.write(QStringLiteral("café.txt"), "un\ndeux\n");
    repo.write(QStringLiteral("sp ace.txt"), "x\n");
    repo.write(QStringLiteral("dir/ünï.txt"), numbered(1, 12));
    // Removing the first line yields "--- header comment" in the patch, which looks like a file
    // header but must count as a deletion.
    repo.write(QStringLiteral("query.sql"), "-- header comment\n++ odd\nselect 1;\n");
    repo.commit();

    repo.write(
        QStringLiteral("keep.txt"), numbered(1, 3) + "inserted\n" + numbered(4, 49) + numbered(51, 97) + "tail\n");
    repo.rename(QStringLiteral("moved-same.txt"), QStringLiteral("moved-same-new.txt"));
    repo.rename(QStringLiteral("moved-changed.txt"), QStringLiteral("moved-changed-new.txt"));
    repo.write(QStringLiteral("moved-changed-new.txt"), numbered(1, 20) + "added\n");
    repo.write(QStringLiteral("copy.txt"), numbered(200, 230));
    repo.write(QStringLiteral("cöpy.txt"), numbered(200, 230));
    repo.remove(QStringLiteral("gone.txt"));
    repo.remove(QStringLiteral("gone.bin"));
    repo.remove(QStringLiteral("empty-gone"));
    repo.write(QStringLiteral("changed.bin"), QByteArray("\0\1\2new!", 7));
    repo.write(QStringLiteral("new.bin"), QByteArray("\0\3new", 5));
    repo.makeExecutable(QStringLiteral("mode.sh"));
    repo.makeExecutable(QStringLiteral("mode-and-text.sh"));
    // Truncating an existing file keeps its permissions, so this file changes both mode and text.
    repo.write(QStringLiteral("mode-and-text.sh"), "echo two\n");
    repo.write(QStringLiteral("crlf.txt"), numbered(1, 2, "\r\n") + "changed\r\n" + numbered(4, 5, "\r\n"));
    repo.write(QStringLiteral("no-newline.txt"), "first\nlast changed");
    repo.write(QStringLiteral("gains-newline.txt"), "only\n");
    repo.write(QStringLiteral("café.txt"), "un\ndeux\ntrois\n");
    repo.write(QStringLiteral("sp ace.txt"), "y\n");
    // Both names share a directory, which produces the brace form that renamePaths unfolds.
    repo.rename(QStringLiteral("dir/ünï.txt"), QStringLiteral("dir/ñew naмe.txt"));
    repo.write(QStringLiteral("dir/ñew naмe.txt"), numbered(1, 11) + "changed\n");
    repo.write(QStringLiteral("query.sql"), "++ odd\nselect 2;\n-- trailer\n");
    // An empty file has no hunks and no ---/+++ lines, so its path must come from the "diff --git"
    // line.
    repo.write(QStringLiteral("empty-new"), "");
    repo.write(QStringLiteral("é empty"), "");
    // Tabs, quotes and backslashes are quoted by git even when core.quotePath is false.
    repo.write(QStringLiteral("ta\tb.txt"), "tab\n");
    repo.write(QStringLiteral("q\"uote.txt"), "quote\n");
    repo.write(QStringLiteral("back\\slash.txt"), "slash\n");
    // Content that imitates patch headers. Each line carries a "+" in the patch and must be
    // counted as an addition.
    repo.write(QStringLiteral("diff-in-content.txt"), "diff --git a/x b/x\n@@ -1 +1 @@\n--- a/x\n");
    repo.commit();
}

// Compares by position, so the parser must also keep the patch's file order. The size check comes
// first because a shorter list would be indexed out of range.
void expectAgreement(const QList<DiffFile> &files, const QList<GitVerdict> &verdicts)
{
    ASSERT_EQ(files.size(), verdicts.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const DiffFile &file = files[i];
        const GitVerdict &verdict = verdicts[i];
        SCOPED_TRACE(verdict.path.toStdString());
        EXPECT_EQ(file.path, verdict.path);
        EXPECT_EQ(file.isBinary, verdict.isBinary);
        EXPECT_EQ(file.additions, verdict.additions);
        EXPECT_EQ(file.deletions, verdict.deletions);
        EXPECT_EQ(file.status, verdict.status);
        // Only renames and copies have a source path. For other files oldPath and newPath are not
        // compared.
        if (!verdict.sourcePath.isEmpty()) {
            EXPECT_EQ(file.oldPath, verdict.sourcePath);
            EXPECT_EQ(file.newPath, verdict.path);
        }
    }
}

}

// Each parameter is a git command line that prints a patch between the two commits.
class GitOracle : public testing::TestWithParam<QStringList>
{
};

TEST_P(GitOracle, ParserAgreesWithGitApply)
{
    GitRepository repo;
    makeHistory(repo);
    const QByteArray patch = repo.git(GetParam() + QStringList { QStringLiteral("HEAD~1"), QStringLiteral("HEAD") });
    const QList<GitVerdict> verdicts = repo.verdicts(patch);
    // Keeps the test from passing on an empty or nearly empty patch. It is a lower bound because
    // --no-renames lists both sides of a rename as separate files.
    ASSERT_GE(verdicts.size(), 24);
    expectAgreement(DiffParser::parse(patch), verdicts);
}

// The four patches cover copies and renames, the same with binary data embedded, renames split
// into deletion and addition, and non-ASCII paths left unquoted.
INSTANTIATE_TEST_SUITE_P(Patches, GitOracle,
    testing::Values(QStringList { QStringLiteral("diff"), QStringLiteral("-M"), QStringLiteral("-C"),
                        QStringLiteral("--find-copies-harder") },
        QStringList { QStringLiteral("diff"), QStringLiteral("-M"), QStringLiteral("-C"),
            QStringLiteral("--find-copies-harder"), QStringLiteral("--binary") },
        QStringList { QStringLiteral("diff"), QStringLiteral("--no-renames") },
        QStringList { QStringLiteral("-c"), QStringLiteral("core.quotePath=false"), QStringLiteral("diff"),
            QStringLiteral("-M") }));
