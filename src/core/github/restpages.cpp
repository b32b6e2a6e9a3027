/*
 * Adds the query itself, so `path` must not already contain one.
 */
#include "restpages.h"

namespace RestPages {

QString pagePath(const QString &path, int page)
{
    return path + u"?per_page=" + QString::number(pageSize) + u"&page=" + QString::number(page);
}

}
