/*
 * Splits the filter text into entries; the check after trimming drops lines of only spaces or
 * tabs, which SkipEmptyParts lets through.
 */
#include "repofilter.h"

#include "text.h"

QStringList RepoFilter::parse(QStringView text)
{
    QStringList entries;
    for (QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringView entry = Text::trimmedSpacesAndTabs(line);
        if (!entry.isEmpty())
            entries.append(entry.toString());
    }
    return entries;
}
