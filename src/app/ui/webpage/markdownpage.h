#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The page a rendered markdown fragment is shown in: GitHub's markdown stylesheet, the mermaid
// library, a script that draws the diagrams and reports the content's height, and a policy
// that lets the page load nothing but those pinned files, its own script and images.
namespace MarkdownPage {

// The content-delivery network that serves the two pinned npm files: NIMBREL_CDN_URL when
// set (an origin such as "http://127.0.0.1:8123"), else the public one.
QUrl cdnOrigin();
// GitHub's web origin: relative links and images of the fragment resolve against it.
QUrl githubOrigin();

// The pinned files: their paths on the network and the SHA-384 digests (base64) that the
// page demands of them.
QString stylesheetPath();
QString stylesheetIntegrity();
QString mermaidPath();
QString mermaidIntegrity();

// The page around `fragment`, for the network at `cdn`. With `baseElement` the page names its
// base address itself (for pages loaded from an address of our own). `load` numbers the page
// for its height reports.
QByteArray document(const QString &fragment, const QUrl &cdn, bool baseElement = false, qint64 load = 0);
QByteArray document(const QString &fragment, qint64 load = 0);

// The inline script at the end of the page: it turns GitHub's diagram sections into diagram
// sources, reports the content's height, and loads the diagram library from `cdn` (checked
// against its pinned digest) to draw them when there are any.
QString inlineScript(const QUrl &cdn);

}
