#pragma once

#include <QSet>
#include <QString>

// The panel's collapsed section titles as the menu's collapsed setting keeps them: the titles
// sorted in ascending order and joined by "|".
namespace CollapsedSections {

// The titles of a stored text; empty pieces (stray separators) are ignored.
QSet<QString> read(const QString &raw);
// The stored text of a set of titles.
QString write(const QSet<QString> &titles);
// The stored text after a click on the section `title`: collapsed when it was expanded and
// the other way round; every other title, also one naming no section, stays.
QString toggled(const QString &raw, const QString &title);

}
