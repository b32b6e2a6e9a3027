#pragma once

#include <QStringList>
#include <QStringView>

// Lists of logins, teams or repositories typed into one field.
namespace TypedList {

// The pieces of a typed text: split at every comma and every space character (other white
// space does not split), empty pieces dropped, order kept.
QStringList split(QStringView text);

// The list after adding what was typed: the pieces with every "@" trimmed from both ends,
// without empty ones, without those already listed (ignoring letter case) and without exact
// repeats of an earlier piece, appended in their order.
QStringList added(const QStringList &items, QStringView typed);

}
