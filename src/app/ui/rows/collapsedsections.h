#pragma once

#include <QSet>
#include <QString>

// Collapsed section titles as both lists keep them in their settings: the titles sorted in
// ascending code-point order and joined by "|".
namespace CollapsedSections {

// The titles of a stored text; empty pieces (stray separators) are ignored.
QSet<QString> read(const QString &raw);
// The stored text of a set of titles.
QString write(const QSet<QString> &titles);
// The stored text after a click on the section `title`: collapsed when it was expanded and
// the other way round; every other title, also one naming no section, stays.
QString toggled(const QString &raw, const QString &title);

}
