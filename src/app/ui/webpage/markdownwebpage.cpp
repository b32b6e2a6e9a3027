/*
 * Decides for each navigation the engine asks about whether the page may go there, the link is
 * opened outside, or nothing happens. showDocument and showAddress note a load before starting it,
 * and acceptNavigationRequest lets a typed navigation pass only if it finds that note. Clicked
 * links are either anchors in the page or go through followLink, which also serves links that ask
 * for a new window, by way of a hidden page. Moves the engine makes without asking are noticed
 * afterwards through urlChanged. The document address has to be set before the first load, as
 * links and anchors are resolved and compared with it.
 */
#include "markdownwebpage.h"

#include "links.h"
#include "uilog.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QWebEngineScript>

namespace {

// A page that is never shown: it takes the address of a link opened in a new window, hands
// it on and goes away.
class LinkCatcher : public QWebEnginePage
{
public:
    LinkCatcher(QWebEngineProfile *profile, std::function<void(const QUrl &)> follow, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_follow(std::move(follow))
    { }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        // A new window may start with an empty or about: address before the real link comes.
        // Taking that for the link would use the catcher up too early.
        if (url.isEmpty() || url.scheme() == QLatin1String("about"))
            return true;
        if (m_follow)
            m_follow(url);
        // deleteLater takes effect only when the event loop runs again, so the function is cleared
        // to keep a second request in between from opening another link.
        m_follow = {};
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl &)> m_follow;
};

QString beforeFragment(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    return hash < 0 ? text : text.left(hash);
}

}

MarkdownWebPage::MarkdownWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!isOwnAddress(url)) {
            qCWarning(lcUi) << "the description page left for another address:" << url.scheme();
            Q_EMIT strayed(url);
        }
    });
    m_openExternal = [](const QUrl &url) {
        if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
            QDesktopServices::openUrl(url);
        else
            Links::openWebLink(url);
    };
}

bool MarkdownWebPage::opensOutside(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A mail link without a recipient, such as "mailto:?subject=x", has an empty path and is
    // refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return Links::isWebLink(url);
}

bool MarkdownWebPage::isInPageAnchor(const QUrl &target, const QUrl &current)
{
    // The same address without a fragment would be a reload, not a jump within the page.
    if (!target.hasFragment())
        return false;
    return beforeFragment(target) == beforeFragment(current);
}

QUrl MarkdownWebPage::outsideLink(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return url;
    const QUrlQuery query(url);
    QUrlQuery kept;
    // Keys are matched without regard to case, the first of several equal ones wins, and the order
    // is fixed: cc=c&BODY=x&subject=y&subject=z becomes subject=y&body=x.
    for (const QString &key : { QStringLiteral("subject"), QStringLiteral("body") }) {
        for (const auto &[name, value] : query.queryItems(QUrl::FullyEncoded)) {
            if (name.compare(key, Qt::CaseInsensitive) == 0) {
                kept.addQueryItem(key, value);
                break;
            }
        }
    }
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    // The path is read and set in encoded form, so an existing %20 stays %20 and is not encoded a
    // second time.
    mail.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (!kept.isEmpty())
        mail.setQuery(kept.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return mail;
}

void MarkdownWebPage::showDocument(const QByteArray &document)
{
    m_scrollsItself = false;
    // Noted before setContent, since the engine's request for this load is refused if the list has
    // no entry for it.
    m_ownLoads.append(QUrl());
    setContent(document, QStringLiteral("text/html;charset=UTF-8"), m_documentUrl);
}

void MarkdownWebPage::showAddress(const QUrl &url)
{
    m_scrollsItself = true;
    m_address = url;
    m_ownLoads.append(url);
    load(url);
}

bool MarkdownWebPage::takeOwnLoad(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The application's loads are the only ones the engine gives the typed kind.
    if (!isMainFrame || type != NavigationTypeTyped)
        return false;
    // A document's request carries its content as a data address, so it is matched by kind alone,
    // while a served page must match its address exactly.
    const bool document = url.scheme() == QLatin1String("data");
    for (qsizetype i = 0; i < m_ownLoads.size(); ++i) {
        if (document ? m_ownLoads[i].isEmpty() : m_ownLoads[i] == url) {
            // Entries before the match belong to loads that a later one overtook, so they go too.
            // With an address and then a document in the list, a data request matches index 1 and
            // removes both; a late request for the address is then refused.
            m_ownLoads.remove(0, i + 1);
            return true;
        }
    }
    return false;
}

bool MarkdownWebPage::isOwnAddress(const QUrl &url) const
{
    // Empty and data addresses are what a page passes through while a document loads, so they do
    // not count as straying.
    if (url.isEmpty() || url.scheme() == QLatin1String("data"))
        return true;
    return beforeFragment(url) == beforeFragment(m_scrollsItself ? m_address : m_documentUrl);
}

bool MarkdownWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (takeOwnLoad(url, type, isMainFrame))
        return true;
    if (type != NavigationTypeLinkClicked || !isMainFrame || url.isEmpty()) {
        qCWarning(lcUi) << "refused a navigation of the description page:" << url.scheme();
        Q_EMIT navigationRefused(url);
        return false;
    }
    // Compared with the document address even for a served page, because its base element makes
    // "#usage" resolve against that address.
    if (isInPageAnchor(url, m_documentUrl)) {
        if (!m_scrollsItself)
            return true;
        scrollTo(url.fragment(QUrl::FullyDecoded));
        return false;
    }
    followLink(url);
    return false;
}

void MarkdownWebPage::scrollTo(const QString &anchor)
{
    // JSON quoting lets any anchor stand in the script as a plain string: a"b becomes ["a\"b"],
    // and the [0] below takes it out again. The array is there because a JSON document cannot hold
    // a bare string.
    const QByteArray name = QJsonDocument(QJsonArray { anchor }).toJson(QJsonDocument::Compact);
    // GitHub puts user-content- before the ids in rendered markdown while links use the short
    // name, so both are tried. An anchor that matches neither does nothing.
    runJavaScript(QStringLiteral("(function (n) { var e = document.getElementById(n) || "
                                 "document.getElementById('user-content-' + n); if (e) e.scrollIntoView(); })(")
            + QString::fromUtf8(name) + QStringLiteral("[0])"),
        QWebEngineScript::ApplicationWorld);
}

void MarkdownWebPage::followLink(const QUrl &url)
{
    if (!opensOutside(url)) {
        qCWarning(lcUi) << "refused a link from the description page:" << url.scheme();
        Q_EMIT navigationRefused(url);
        return;
    }
    if (m_openExternal)
        m_openExternal(outsideLink(url));
}

QWebEnginePage *MarkdownWebPage::createWindow(WebWindowType)
{
    // The catcher is a child of this page, so it goes with it if no link ever arrives, and the
    // function it holds does not outlive the page it calls.
    return new LinkCatcher(
        profile(), [this](const QUrl &url) { followLink(url); }, this);
}
