/*
 * Hands an address to the desktop only after its scheme and host are checked.
 */
#include "links.h"

#include "uilog.h"

#include <QDesktopServices>

namespace Links {

bool isWebLink(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool openWebLink(const QUrl &url)
{
    if (!isWebLink(url)) {
        // Only the scheme is logged, which keeps the rest of the address out of the log.
        qCWarning(lcUi) << "refused to open a link that is not a web address:" << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}
