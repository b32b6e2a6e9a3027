#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// The description page: it goes only where the application sends it (`showDocument`,
// `showAddress`) and, on a click, to anchors within the page. Every other link a user follows
// (also one that asks for a new window) goes to `openExternal` when it is an http, https or
// mailto address, and is refused otherwise; every other navigation (a refresh the page asks
// for, a form, a frame, a reload) is refused. The page itself stays as it is.
class MarkdownWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    MarkdownWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Opens a link outside the page; the default opens it in the user's browser or mail program.
    void setOpenExternal(std::function<void(const QUrl &)> open) { m_openExternal = std::move(open); }
    // The address the page's document stands at; in-page anchors are compared with it.
    void setDocumentUrl(const QUrl &url) { m_documentUrl = url; }

    // Loads `document` as the page, its links resolving against the document address.
    void showDocument(const QByteArray &document);
    // Loads the page served at `url` (an address of our own); in-page anchors are scrolled to
    // by the page, since following them would leave it for the base address.
    void showAddress(const QUrl &url);

    // Whether a link may leave the page: http, https and mailto only.
    static bool opensOutside(const QUrl &url);
    // What of a link leaves the page: a mail link keeps only its addresses, subject and body.
    static QUrl outsideLink(const QUrl &url);
    // Whether `target` is an anchor within the page at `current`.
    static bool isInPageAnchor(const QUrl &target, const QUrl &current);

Q_SIGNALS:
    // A navigation the page asked for and did not get.
    void navigationRefused(const QUrl &url);
    // The page went to an address of neither of our loads (one the engine goes to without
    // asking, such as an empty page).
    void strayed(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void followLink(const QUrl &url);
    void scrollTo(const QString &anchor);
    // Whether `url` is a load the application started and the page has not yet asked for.
    bool takeOwnLoad(const QUrl &url, NavigationType type, bool isMainFrame);
    bool isOwnAddress(const QUrl &url) const;

    std::function<void(const QUrl &)> m_openExternal;
    QUrl m_documentUrl;
    bool m_scrollsItself = false;
    QUrl m_address;
    // The loads started and not yet asked for: an address of our own, or an empty address
    // for a document (the engine asks for it as a data address).
    QList<QUrl> m_ownLoads;
};
