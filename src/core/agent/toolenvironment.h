#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace Agent {

// The search path an agent's tool gets: the usual tool folders, then the inherited path's
// folders. Empty elements are dropped, as they would stand for the working folder.
QString toolSearchPath(const std::optional<QString> &inherited);

// The application's environment with the tool's search path.
QProcessEnvironment toolEnvironment(QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment());

}
