/*
 * Turns each new fragment into a numbered page load and brings the page's height back to the host.
 * setFragment builds the document; load shows it as a data address if it fits, or else through the
 * scheme handler, and starts the height timer. Reports come back over the web channel, where the
 * load number sorts out those of earlier pages. A timeout, a lost render process and a stray
 * address all end in fail, which puts a fresh page in place before it signals. The profile and the
 * scheme handler are made on first use and shared by the views.
 */
#include "markdownwebview.h"

#include "heightbridge.h"
#include "markdownpage.h"
#include "markdownwebpage.h"
#include "pageschemehandler.h"
#include "palette.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

// Qt's global share context (exported by QtGui, declared in its private headers).
QOpenGLContext *qt_gl_global_share_context();

namespace {

// setHtml takes the page as a percent-encoded data address of at most 2 MB.
constexpr qsizetype dataUrlLimit = 2 * 1024 * 1024 - 64;

// A resource that cannot be opened gives an empty string, so a missing script shows up only as a
// page that reports no height or lacks its link guard.
QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript script(const QString &name, const QString &source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    // At document creation the script runs before any script in the page, so what it sets up is
    // there when the page's own script starts.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

// The web engine draws in OpenGL contexts shared with Qt's global one. The application sets it
// aside before its application object is made (MarkdownPages::prepareProcess) and it is made
// here, as Qt would have made it at start, before the engine starts.
void createSharedContext()
{
    QOpenGLContext *context = qt_gl_global_share_context();
    // Nothing to do where no shared context was set aside or where it has been created already.
    if (!context || context->isValid())
        return;
    // Screen and format are read by create, so they have to be set before it.
    context->setScreen(QGuiApplication::primaryScreen());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
}

PageSchemeHandler *schemeHandler()
{
    // One handler serves every view. It is installed on the shared profile once and belongs to the
    // application, so it outlives the views that add documents to it.
    static PageSchemeHandler *handler = nullptr;
    if (!handler) {
        handler = new PageSchemeHandler(qApp);
        MarkdownWebView::profile()->installUrlSchemeHandler(PageSchemeHandler::scheme(), handler);
    }
    return handler;
}

bool fitsDataUrl(const QByteArray &document)
{
    // Percent-encoding makes at most three bytes of one, so a document of up to 699,029 bytes
    // (2,097,087 encoded, against a limit of 2,097,088) fits without being encoded to find out.
    if (document.size() * 3 < dataUrlLimit)
        return true;
    // Encoding never shortens the text, so a document already at the limit is turned down first,
    // and only sizes in between pay for a trial encoding.
    return document.size() < dataUrlLimit && document.toPercentEncoding().size() < dataUrlLimit;
}

}

QWebEngineProfile *MarkdownWebView::profile()
{
    static QWebEngineProfile *shared = nullptr;
    if (!shared) {
        // Has to come before the profile, as making the profile can start the engine.
        createSharedContext();
        shared = new QWebEngineProfile(qApp); // no storage name: off the record
        shared->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        shared->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings *settings = shared->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        // The page script's answer to the page's own world, and the channel in a world of
        // ours that the page's scripts cannot reach.
        const QString channel = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        shared->scripts()->insert(script(QStringLiteral("nimbrel-page-height"),
            resourceText(QStringLiteral(":/web/pageheight.js")), QWebEngineScript::MainWorld));
        // The channel library and the bridge script are joined into one source, library first, so
        // the bridge can use what the library defines.
        shared->scripts()->insert(script(QStringLiteral("nimbrel-height-bridge"),
            channel + resourceText(QStringLiteral(":/web/heightbridge.js")), QWebEngineScript::ApplicationWorld));
        shared->scripts()->insert(script(QStringLiteral("nimbrel-link-guard"),
            resourceText(QStringLiteral(":/web/linkguard.js")), QWebEngineScript::ApplicationWorld));
    }
    return shared;
}

MarkdownWebView::MarkdownWebView(QWidget *parent)
    : QWebEngineView(parent)
    , m_page(nullptr)
{
    // Makes the profile and installs the page scheme before this view has a page that could load
    // from it.
    schemeHandler();
    m_bridge = new HeightBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("height"), m_bridge);
    usePage(new MarkdownWebPage(profile(), this));
    setContextMenuPolicy(Qt::NoContextMenu);
    m_heightTimer.setSingleShot(true);
    connect(&m_heightTimer, &QTimer::timeout, this, &MarkdownWebView::heightOverdue);
    connect(m_bridge, &HeightBridge::heightReported, this, [this](double height, qint64 load) {
        // A report can still arrive after the next fragment was set. With m_loads at 4, a report
        // numbered 3 is ignored and does not stop the timer of load 4.
        if (load != m_loads)
            return;
        m_heightTimer.stop();
        m_height = height;
        Q_EMIT heightReported(height);
    });
}

void MarkdownWebView::usePage(MarkdownWebPage *page)
{
    MarkdownWebPage *old = m_page;
    m_page = page;
    m_page->setBackgroundColor(Qt::transparent);
    m_page->setDocumentUrl(MarkdownPage::githubOrigin());
    // The view keeps its own copy of the handler so that a page made after a failure opens links
    // the same way as the first.
    if (m_openExternal)
        m_page->setOpenExternal(m_openExternal);
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            readEngineAppearance();
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &MarkdownWebView::fail);
    connect(m_page, &MarkdownWebPage::strayed, this, &MarkdownWebView::fail);
    // The old page's signals are cut first, so the end of its render process is not taken for a
    // failure of the new page. It is deleted later, not at once, because this can run inside one
    // of its own signals.
    if (old) {
        // Deleting the page lets its render process go, also one that hangs.
        old->disconnect(this);
        old->setWebChannel(nullptr);
        old->deleteLater();
        // The new page starts transparent; if the engine's appearance is already known, its
        // background is set now instead of after the next load.
        applyBackground();
    }
}

void MarkdownWebView::heightOverdue()
{
    // A page off screen is not laid out: its bound starts again.
    if (!isVisible()) {
        // Checks again after another full bound, so a hidden view never fails for want of a
        // height, and one that becomes visible gets whatever is left of the running bound.
        m_heightTimer.start(m_heightBound);
        return;
    }
    fail();
}

void MarkdownWebView::fail()
{
    m_heightTimer.stop();
    // One broken page can give several signs, such as a timeout and then a lost process. Only the
    // first one replaces the page and signals; load clears the flag.
    if (m_failed)
        return;
    m_failed = true;
    if (!m_served.isEmpty()) {
        schemeHandler()->drop(m_served);
        m_served.clear();
    }
    // The fresh page is in place before the signal, so a host may set another fragment from its
    // handler. The failed fragment stays in m_fragment, so setting the same one again does not
    // retry it.
    usePage(new MarkdownWebPage(profile(), this));
    Q_EMIT failed();
}

MarkdownWebView::~MarkdownWebView()
{
    // The handler lives on after the view, so the view has to take back the document it added.
    if (!m_served.isEmpty())
        schemeHandler()->drop(m_served);
}

void MarkdownWebView::setOpenExternal(std::function<void(const QUrl &)> open)
{
    // Copied for later pages first, because the next line moves the function away.
    m_openExternal = open;
    m_page->setOpenExternal(std::move(open));
}

void MarkdownWebView::observe(
    QObject *context, std::function<void(double height)> reported, std::function<void()> failed)
{
    // Both connections end when the context object is destroyed, so the functions may use what it
    // owns.
    connect(this, &MarkdownWebView::heightReported, context, std::move(reported));
    connect(this, &MarkdownWebView::failed, context, std::move(failed));
}

void MarkdownWebView::setFragment(const QString &html)
{
    // The flag tells "nothing set yet" from an empty fragment: a first call with an empty string
    // still loads a page.
    if (m_hasFragment && html == m_fragment)
        return;
    m_hasFragment = true;
    m_fragment = html;
    // Counted up before the document is built, because the page carries this number and sends it
    // back with its heights.
    ++m_loads;
    QByteArray document = MarkdownPage::document(html, m_loads);
    // Too large for a data address, so the page is built again with its own base element. That
    // only makes it longer, so load comes to the same decision.
    if (!fitsDataUrl(document))
        document = MarkdownPage::document(html, MarkdownPage::cdnOrigin(), true, m_loads);
    load(document);
}

void MarkdownWebView::load(const QByteArray &document)
{
    m_failed = false;
    m_heightTimer.start(m_heightBound);
    // The previous served document is dropped even if the new one fits a data address, so a view
    // holds at most one.
    if (!m_served.isEmpty()) {
        schemeHandler()->drop(m_served);
        m_served.clear();
    }
    if (fitsDataUrl(document)) {
        m_page->showDocument(document);
        return;
    }
    // The address is kept so that the next load, a failure or the destructor can drop the
    // document.
    m_served = schemeHandler()->add(document);
    m_page->showAddress(m_served);
}

void MarkdownWebView::readEngineAppearance()
{
    // Asked after successful loads until an answer comes; after that the value is kept for the
    // life of the view.
    if (m_engineDark)
        return;
    // The answer comes back later, when the view may be gone, and it is invalid if the script gave
    // no result. In both cases nothing changes.
    QPointer<MarkdownWebView> self(this);
    m_page->runJavaScript(QStringLiteral("matchMedia('(prefers-color-scheme: dark)').matches"),
        QWebEngineScript::ApplicationWorld, [self](const QVariant &dark) {
            if (!self || !dark.isValid())
                return;
            self->m_engineDark = dark.toBool();
            self->applyBackground();
        });
}

void MarkdownWebView::applyBackground()
{
    // While the engine's appearance is unknown, or agrees with the palette, the host's background
    // shows through. With a dark engine in a light application the page would put light text on
    // light ground, so it gets the dark fill below.
    if (!m_engineDark || *m_engineDark == Palette::isDark(palette())) {
        m_page->setBackgroundColor(Qt::transparent);
        return;
    }
    // GitHub's page colours in the engine's appearance.
    m_page->setBackgroundColor(*m_engineDark ? QColor(0x0d, 0x11, 0x17) : QColor(Qt::white));
}

void MarkdownWebView::changeEvent(QEvent *event)
{
    QWebEngineView::changeEvent(event);
    // The application's side of the comparison may have changed with the palette, so the
    // background is chosen again without a reload.
    if (event->type() == QEvent::PaletteChange)
        applyBackground();
}
