/*
 * Looks for a tool in a fixed list of folders, whose order decides which of several installed
 * copies is used.
 */
#include "clilocation.h"

#include <QDir>
#include <QFileInfo>

namespace Agent {

QStringList cliFolders()
{
    const QString home = QDir::homePath();
    return { home + u"/.local/bin", home + u"/.amp/bin", home + u"/.claude/local", QStringLiteral("/opt/homebrew/bin"),
        QStringLiteral("/usr/local/bin"), home + u"/.npm-global/bin", home + u"/.bun/bin" };
}

std::optional<QString> locateCLI(const QString &name)
{
    for (const QString &folder : cliFolders()) {
        const QString path = folder + u'/' + name;
        // False for a missing file, so no separate existence check is needed.
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return std::nullopt;
}

}
