/*
 * Gets the stylesheet and the diagram library as bytes, either from a folder named in the
 * environment or by packing both npm packages and unpacking one file from each. Every step gives
 * an empty optional or false on failure, and real() keeps whichever result came first for the rest
 * of the process.
 */
#include "cdnfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    // A download that hangs is killed after two minutes and collected before the QProcess goes out
    // of scope.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::optional<CdnFiles::Files> fromFolder(const QString &folder)
{
    const std::optional<QByteArray> stylesheet = read(folder + QStringLiteral("/github-markdown.css"));
    const std::optional<QByteArray> mermaid = read(folder + QStringLiteral("/mermaid.min.js"));
    if (!stylesheet || !mermaid)
        return std::nullopt;
    return CdnFiles::Files { *stylesheet, *mermaid };
}

std::optional<CdnFiles::Files> packed()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString folder = dir.path();
    // npm writes the archives, named by package and version, into the working folder, where the
    // tar calls look for them. A version changed here must change in the archive names too.
    if (!run(QStringLiteral("npm"),
            { QStringLiteral("pack"), QStringLiteral("--silent"), QStringLiteral("--fetch-retries=0"),
                QStringLiteral("--fetch-timeout=20000"), QStringLiteral("github-markdown-css@5.9.0"),
                QStringLiteral("mermaid@12.3.0") },
            folder))
        return std::nullopt;
    if (!run(QStringLiteral("tar"),
            { QStringLiteral("xzf"), QStringLiteral("github-markdown-css-5.9.0.tgz"),
                QStringLiteral("package/github-markdown.css") },
            folder)
        || !run(QStringLiteral("tar"),
            { QStringLiteral("xzf"), QStringLiteral("mermaid-12.3.0.tgz"),
                QStringLiteral("package/dist/mermaid.min.js") },
            folder))
        return std::nullopt;
    const std::optional<QByteArray> stylesheet = read(folder + QStringLiteral("/package/github-markdown.css"));
    const std::optional<QByteArray> mermaid = read(folder + QStringLiteral("/package/dist/mermaid.min.js"));
    if (!stylesheet || !mermaid)
        return std::nullopt;
    return CdnFiles::Files { *stylesheet, *mermaid };
}

}

namespace CdnFiles {

const std::optional<Files> &real()
{
    // The initializer runs once, and a failure is kept as well: an offline run does not try npm
    // again.
    static const std::optional<Files> files = [] {
        const QString folder = qEnvironmentVariable("NIMBREL_CDN_FILES");
        // A folder that is named but lacks a file gives nothing; npm is not tried in its place.
        if (!folder.isEmpty())
            return fromFolder(folder);
        return packed();
    }();
    return files;
}

}
