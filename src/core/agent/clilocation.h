#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Agent {

// The folders searched for an agent's tool, in order: the user's own install folders and the
// usual system ones. The inherited search path is not consulted.
QStringList cliFolders();

// The path of the first executable file named `name` in those folders.
std::optional<QString> locateCLI(const QString &name);

}
