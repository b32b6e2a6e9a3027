/*
 * Converts between a set of titles and one text joined by "|"; a toggle reads the text, changes
 * the set and writes it back.
 */
#include "collapsedsections.h"

#include <QStringList>

#include <algorithm>

namespace CollapsedSections {

QSet<QString> read(const QString &raw)
{
    const QStringList titles = raw.split(u'|', Qt::SkipEmptyParts);
    return QSet<QString>(titles.cbegin(), titles.cend());
}

QString write(const QSet<QString> &titles)
{
    QStringList sorted(titles.cbegin(), titles.cend());
    // A set has no fixed order, so sorting makes equal sets give equal texts.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return sorted.join(u'|');
}

QString toggled(const QString &raw, const QString &title)
{
    QSet<QString> titles = read(raw);
    if (!titles.remove(title))
        titles.insert(title);
    return write(titles);
}

}
