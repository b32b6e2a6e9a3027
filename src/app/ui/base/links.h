#pragma once

#include <QUrl>

// Links leave the application for the browser, and only as web addresses. (The description
// page also hands a mailto: link to the mail client, with no more than its address, subject and
// body: see MarkdownWebPage::outsideLink.)
namespace Links {

// Whether the link is a valid http or https address.
bool isWebLink(const QUrl &url);
// Opens a web link in the default browser; anything else is refused. False when refused or
// when no browser could be opened.
bool openWebLink(const QUrl &url);

}
