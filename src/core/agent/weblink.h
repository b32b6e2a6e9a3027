#pragma once

#include <QRegularExpression>
#include <QString>

// The link patterns of the agents' web services.
namespace WebLink {

// "https://" and `host` (matched literally), then `pathPattern`. Case-sensitive; meant to be
// built once, in a function-local static.
QRegularExpression pattern(QStringView host, QStringView pathPattern);

// The same pattern, matching only a whole text.
QRegularExpression anchored(const QRegularExpression &pattern);

}
