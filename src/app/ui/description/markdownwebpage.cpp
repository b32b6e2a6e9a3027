/*
 * Decides where a clicked link goes: followed in place, scrolled to by script, handed to the
 * external opener, or refused with a log line. A link that asks for a new window takes a detour
 * through a throwaway page, whose first real address comes back to followLink() and meets the same
 * check. Anchors are recognised against the address given to setDocumentUrl().
 */
#include "markdownwebpage.h"

#include "links.h"
#include "uilog.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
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
        // A new window can pass through about:blank before its real address comes, so the catcher
        // lets these by and waits.
        if (url.isEmpty() || url.scheme() == QLatin1String("about"))
            return true;
        if (m_follow)
            m_follow(url);
        // Cleared because deleteLater() leaves the page alive for a while: a second request then
        // follows nothing.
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
    // A mailto link needs an address in its path; a bare "mailto:" is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return Links::isWebLink(url);
}

bool MarkdownWebPage::isInPageAnchor(const QUrl &target, const QUrl &current)
{
    // Without a fragment even the current address itself is no anchor but a reload, so it counts
    // as a link.
    if (!target.hasFragment())
        return false;
    return beforeFragment(target) == beforeFragment(current);
}

// Only link clicks are judged; other navigation types, such as a load started by the program,
// pass.
bool MarkdownWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(isMainFrame)
    if (type != NavigationTypeLinkClicked)
        return true;
    if (url.isEmpty())
        return true;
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
    // The anchor goes into the script as JSON, which quotes and escapes it. QJsonDocument takes an
    // array or object at its root, hence the array here and the [0] that unpacks it.
    const QByteArray name = QJsonDocument(QJsonArray { anchor }).toJson(QJsonDocument::Compact);
    // GitHub puts "user-content-" before the ids in rendered markdown, so "#usage" may have to
    // find "user-content-usage".
    runJavaScript(QStringLiteral("(function (n) { var e = document.getElementById(n) || "
                                 "document.getElementById('user-content-' + n); if (e) e.scrollIntoView(); })(")
            + QString::fromUtf8(name) + QStringLiteral("[0])"),
        QWebEngineScript::ApplicationWorld);
}

void MarkdownWebPage::followLink(const QUrl &url)
{
    if (!opensOutside(url)) {
        qCWarning(lcUi) << "refused a link from the description page:" << url.scheme();
        return;
    }
    if (m_openExternal)
        m_openExternal(url);
}

QWebEnginePage *MarkdownWebPage::createWindow(WebWindowType)
{
    return new LinkCatcher(
        profile(), [this](const QUrl &url) { followLink(url); }, this);
}
