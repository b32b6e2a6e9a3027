#pragma once

#include "markdownpageview.h"

#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <chrono>
#include <functional>
#include <optional>

class HeightBridge;
class MarkdownWebPage;
class QWebChannel;
class QWebEngineProfile;

// Shows an HTML fragment that GitHub rendered from markdown in the description page, and
// reports the content's height so that the host can size the view to it. A page is loaded once
// per distinct fragment; setting the same fragment again keeps the page, its scroll position
// and its drawn diagrams. The view draws no background of its own.
//
// A page whose render process ends, or that reports no height within a bound, has failed: the
// view says so (`failed`), lets its render process go and shows the next distinct fragment
// on a fresh page.
class MarkdownWebView : public QWebEngineView, public MarkdownPageView
{
    Q_OBJECT

public:
    explicit MarkdownWebView(QWidget *parent = nullptr);
    ~MarkdownWebView() override;

    // The web view behind a page view (null for null).
    static MarkdownWebView *of(MarkdownPageView *page) { return static_cast<MarkdownWebView *>(page); }

    QWidget *widget() override { return m_frame ? m_frame : this; }
    // Shows the view, a window of its own, in `frame`, which takes it (see PageFrame).
    void setFrame(QWidget *frame) { m_frame = frame; }
    void setFragment(const QString &html) override;
    const QString &fragment() const override { return m_fragment; }
    // The last height the page reported (CSS pixels); 0 before the first report.
    double reportedHeight() const { return m_height; }
    // How many pages were loaded.
    int loadCount() const { return m_loads; }
    // Whether the page has told which appearance (light or dark) the engine gives it, and so
    // which background the view draws.
    bool knowsEngineAppearance() const { return m_engineDark.has_value(); }
    // Whether the page of the current fragment failed.
    bool hasFailed() const override { return m_failed; }
    void observe(QObject *context, std::function<void(double height)> reported, std::function<void()> failed) override;
    // How long a page shown on screen may take to report its first height.
    void setHeightBound(std::chrono::milliseconds bound) { m_heightBound = bound; }

    // Where links that leave the page go; the default opens the browser or mail program.
    void setOpenExternal(std::function<void(const QUrl &)> open);

    // The one profile of description pages: off the record, with our page scheme installed.
    static QWebEngineProfile *profile();

Q_SIGNALS:
    void heightReported(double height);
    void failed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void usePage(MarkdownWebPage *page);
    void fail();
    void heightOverdue();
    void load(const QByteArray &document);
    // Asks the page which appearance the engine gives it.
    void readEngineAppearance();
    // Transparent while the engine's appearance is the application's; else the page draws on
    // its own appearance's background, so that its text stays readable.
    void applyBackground();

    MarkdownWebPage *m_page;
    QWidget *m_frame = nullptr;
    QWebChannel *m_channel;
    HeightBridge *m_bridge;
    QString m_fragment;
    bool m_hasFragment = false;
    double m_height = 0;
    int m_loads = 0;
    QUrl m_served;
    std::optional<bool> m_engineDark;
    std::function<void(const QUrl &)> m_openExternal;
    bool m_failed = false;
    std::chrono::milliseconds m_heightBound { 15000 };
    QTimer m_heightTimer;
};
