#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// The description page: only anchors within the page navigate it; every other link a user
// follows (also one that asks for a new window) goes to `openExternal` when it is an http,
// https or mailto address, and is refused otherwise. The page itself stays as it is.
class MarkdownWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    MarkdownWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Opens a link outside the page; the default opens it in the user's browser or mail program.
    void setOpenExternal(std::function<void(const QUrl &)> open) { m_openExternal = std::move(open); }
    // The address the page's document stands at; in-page anchors are compared with it.
    void setDocumentUrl(const QUrl &url) { m_documentUrl = url; }
    // For a page served from an address of our own: in-page anchors are scrolled to by the
    // page, since following them would leave it for the base address.
    void setScrollsItself(bool scrolls) { m_scrollsItself = scrolls; }

    // Whether a link may leave the page: http, https and mailto only.
    static bool opensOutside(const QUrl &url);
    // Whether `target` is an anchor within the page at `current`.
    static bool isInPageAnchor(const QUrl &target, const QUrl &current);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void followLink(const QUrl &url);
    void scrollTo(const QString &anchor);

    std::function<void(const QUrl &)> m_openExternal;
    QUrl m_documentUrl;
    bool m_scrollsItself = false;
};
