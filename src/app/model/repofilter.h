#pragma once

#include <QStringList>

// The repository filter of the settings: one repository ("owner/name") or organisation per line.
namespace RepoFilter {

// The lines, trimmed of spaces and tabs, empty ones dropped, in order; duplicates stay.
QStringList parse(QStringView text);

}
