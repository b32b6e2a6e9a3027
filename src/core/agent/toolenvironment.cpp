/*
 * Prepares the environment a tool starts with, replacing PATH and keeping the other variables.
 */
#include "toolenvironment.h"

#include <QStringList>

namespace Agent {

QString toolSearchPath(const std::optional<QString> &inherited)
{
    QStringList folders { QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
        QStringLiteral("/usr/bin"), QStringLiteral("/bin") };
    // An inherited "/opt/x::/bin" adds /opt/x and /bin. The second /bin does no harm, as the
    // earlier one is searched first.
    if (inherited)
        folders += inherited->split(u':', Qt::SkipEmptyParts);
    return folders.join(u':');
}

QProcessEnvironment toolEnvironment(QProcessEnvironment inherited)
{
    const QString path = QStringLiteral("PATH");
    const std::optional<QString> inheritedPath
        = inherited.contains(path) ? std::optional(inherited.value(path)) : std::nullopt;
    inherited.insert(path, toolSearchPath(inheritedPath));
    return inherited;
}

}
