/*
 * Builds the whole HTML page around a rendered fragment as one UTF-8 byte string. The document
 * function fills the script template for the given network, hashes the result for the content
 * policy and then puts the same text at the end of the body, so hash and script have to come from
 * the same inlineScript call with the same origin. The paths and digests of the two library files
 * are constants that the policy, the link element and the script share. Nothing is kept between
 * calls; only the network's origin can vary, through the environment.
 */
#include "markdownpage.h"

#include <QCryptographicHash>

namespace {

// Template whose two @ marks inlineScript fills in. The script runs once, at the end of the body:
// sections become pre elements first, so that the later search for pre.mermaid finds them too.
// Heights are rounded up (120.2 is reported as 121), so the last line is not cut off, and each
// change of the article's size reports again. Diagram sources are copied before the first drawing,
// because mermaid replaces an element's text with its picture; draw puts the text back and clears
// data-processed, without which mermaid would skip the element when the colour scheme changes.
const char *const script = R"JS(
(function () {
  document.querySelectorAll('section[data-type]').forEach(function (section) {
    var plain = section.querySelector('[data-plain]');
    var pre = document.createElement('pre');
    pre.textContent = plain ? plain.getAttribute('data-plain') : section.textContent.trim();
    if (section.getAttribute('data-type') === 'mermaid') pre.className = 'mermaid';
    section.replaceWith(pre);
  });
  document.querySelectorAll('pre[lang="mermaid"]').forEach(function (pre) { pre.className = 'mermaid'; });
  var article = document.querySelector('article');
  var report = function () {
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.height)
      window.webkit.messageHandlers.height.postMessage(Math.ceil(article.getBoundingClientRect().height));
  };
  if (article) new ResizeObserver(report).observe(article);
  var diagrams = Array.prototype.map.call(document.querySelectorAll('pre.mermaid'), function (element) {
    return { element: element, source: element.textContent };
  });
  var scheme = window.matchMedia('(prefers-color-scheme: dark)');
  var draw = function () {
    if (typeof mermaid === 'undefined' || diagrams.length === 0) return;
    diagrams.forEach(function (d) { d.element.removeAttribute('data-processed'); d.element.textContent = d.source; });
    mermaid.initialize({ startOnLoad: false, securityLevel: 'strict', theme: scheme.matches ? 'dark' : 'default' });
    mermaid.run({ nodes: diagrams.map(function (d) { return d.element; }), suppressErrors: true });
  };
  // The library is large: it is fetched, checked against its digest and run only for a page
  // that has diagrams, and only after the page has been laid out and its height reported.
  if (diagrams.length > 0) {
    var library = document.createElement('script');
    library.src = '@MERMAID@';
    library.integrity = '@INTEGRITY@';
    library.crossOrigin = 'anonymous';
    library.onload = draw;
    document.body.appendChild(library);
  }
  scheme.addEventListener('change', draw);
})();
)JS";

QString sha256(const QString &text)
{
    // A content policy names an inline script by the base64 digest of its UTF-8 bytes, so the text
    // hashed here must be exactly the text between the script tags.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

QString attribute(QString text)
{
    // The ampersand has to go first: in the other order a quote would become &quot; and then
    // &amp;quot;. Single quotes stay as they are, since the attributes filled with this are in
    // double quotes.
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

}

namespace MarkdownPage {

QUrl cdnOrigin()
{
    const QString configured = qEnvironmentVariable("NIMBREL_CDN_URL").trimmed();
    QUrl url(configured.isEmpty() ? QStringLiteral("https://cdn.jsdelivr.net") : configured);
    // A setting that does not parse, or has a scheme other than http and https, falls back to the
    // public network instead of leaving the page without its files.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        url = QUrl(QStringLiteral("https://cdn.jsdelivr.net"));
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QUrl githubOrigin()
{
    return QUrl(QStringLiteral("https://github.com/"));
}

QString stylesheetPath()
{
    return QStringLiteral("/npm/github-markdown-css@5.9.0/github-markdown.css");
}

QString stylesheetIntegrity()
{
    // The digest belongs to the exact file named by stylesheetPath. Change the two together, or
    // the browser refuses the stylesheet.
    return QStringLiteral("sha384-X2shx+NJpjDz2Pj4RRV7UUJWOF5zvFlJ8H8hzDTDEK8HIYY31T157AgGG6Kjq4w0");
}

QString mermaidPath()
{
    return QStringLiteral("/npm/mermaid@12.3.0/dist/mermaid.min.js");
}

QString mermaidIntegrity()
{
    // Tied to the version in mermaidPath in the same way; it also stands in the second policy, so
    // with a wrong digest no diagram is drawn.
    return QStringLiteral("sha384-HHW54r639fK42Ip0coGF3mz8oSiGn0eEoWNTLs75X7H63pLSDBa0Tqs0RwGmLlXE");
}

QString inlineScript(const QUrl &cdn)
{
    // The result depends on the origin and constants alone, so the call that hashes it and the
    // call that embeds it give the same text.
    return QString::fromUtf8(script)
        .replace(QLatin1String("@MERMAID@"), cdn.toString(QUrl::RemovePath | QUrl::StripTrailingSlash) + mermaidPath())
        .replace(QLatin1String("@INTEGRITY@"), mermaidIntegrity());
}

QByteArray document(const QString &fragment, const QUrl &cdn, bool baseElement, qint64 load)
{
    const QString origin = cdn.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    // The hash is taken after the marks are filled in, so another origin gives another hash.
    const QString inlineHash = QStringLiteral("'sha256-") + sha256(inlineScript(cdn)) + QStringLiteral("'");
    // The page's own script and the one library file at its full address; and, in a second
    // policy that a script must meet as well, only with the library's digest as its integrity.
    const QString policy = QStringLiteral("default-src 'none'; script-src ") + inlineHash + QLatin1Char(' ') + origin
        + mermaidPath() + QStringLiteral("; style-src ") + origin + stylesheetPath()
        + QStringLiteral(" 'unsafe-inline'; img-src https: data: ") + origin + QStringLiteral("; font-src ") + origin
        + QStringLiteral(" data:; base-uri ") + githubOrigin().toString(QUrl::StripTrailingSlash)
        + QStringLiteral("; form-action 'none'");
    // The inline script's hash is repeated here because it must pass both policies.
    const QString integrityPolicy
        = QStringLiteral("script-src ") + inlineHash + QStringLiteral(" '") + mermaidIntegrity() + QLatin1Char('\'');
    QString page;
    page.reserve(fragment.size() + 4096);
    // Both policies stand ahead of the stylesheet link, the style element and the fragment, since
    // a policy in a meta element does not govern what comes before it.
    page += QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                           "<meta name=\"color-scheme\" content=\"light dark\">"
                           "<meta name=\"nimbrel-load\" content=\"")
        + QString::number(load)
        + QStringLiteral("\">"
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + attribute(policy) + QStringLiteral("\"><meta http-equiv=\"Content-Security-Policy\" content=\"")
        + attribute(integrityPolicy) + QStringLiteral("\">");
    // A page loaded as a data address gets its base address from the call that loads it. One
    // served from an address of our own would resolve relative links against that address without
    // this element.
    if (baseElement)
        page += QStringLiteral("<base href=\"") + githubOrigin().toString() + QStringLiteral("\">");
    page += QStringLiteral("<link rel=\"stylesheet\" href=\"") + origin + stylesheetPath()
        + QStringLiteral("\" integrity=\"") + stylesheetIntegrity() + QStringLiteral("\" crossorigin=\"anonymous\">")
        + QStringLiteral("<style>html, body { margin: 0; background: transparent; } "
                         ".markdown-body { font-size: 13px; background: transparent; padding: 6px 20px 14px 32px; "
                         "max-width: 980px; } "
                         ".markdown-body pre.mermaid { background: transparent; text-align: center; }</style>"
                         "</head><body><article class=\"markdown-body\">");
    // The fragment goes in unescaped, as it is HTML already. An inline script inside it does not
    // run, since its hash is not in the policy.
    page += fragment;
    // Nothing may be added between the script tags, not even a line break, or the hash no longer
    // matches. The script follows the article because it looks for it as soon as it runs.
    page += QStringLiteral("</article><script>") + inlineScript(cdn) + QStringLiteral("</script></body></html>");
    return page.toUtf8();
}

QByteArray document(const QString &fragment, qint64 load)
{
    return document(fragment, cdnOrigin(), false, load);
}

}
