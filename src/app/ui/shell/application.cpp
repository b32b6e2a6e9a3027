#include "application.h"

#include "appmodel.h"
#include "controlstyle.h"
#include "endsignals.h"
#include "lazyicons.h"
#include "links.h"
#include "markdownpages.h"
#include "nimbrelversion.h"
#include "panelwindows.h"
#include "reviewwindow.h"
#include "shell.h"
#include "singleinstance.h"
#include "uilog.h"
#include "updater.h"
#include "viewfactories.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Application {

namespace {

// How long the window waits for the cached pull requests before it shows without them.
constexpr std::chrono::milliseconds cacheWait { 300 };

// The cache is read on the store's worker while the window is built: waits for the read (and
// for the views' updates it queues) a short while, so that the first frame shows the cached
// pull requests instead of an empty list that fills a moment later.
void awaitCachedDashboard(AppModel &model)
{
    if (model.hasReadCache())
        return;
    QEventLoop loop;
    QObject::connect(&model, &AppModel::cacheRead, &loop,
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    QTimer::singleShot(cacheWait, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Sanitizer builds end as any program does, so that their leak check runs and sees only what
// was really lost.
constexpr bool sanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// Whether run() tears down what it made before it returns: in sanitizer builds, and when the
// clipboard holds our text (the application object hands it to the clipboard manager as it
// goes, and the user can still paste it). Otherwise the window, the model and the application
// object are left to the end of the process, which has nothing of theirs left to save once the
// model's writes are done.
bool tearsDown()
{
    return sanitized || QGuiApplication::clipboard()->ownsClipboard();
}

// The model and the windows of one run, made in this order and destroyed in the reverse one.
class Session
{
public:
    Session(const StartOptions &options, SingleInstance &instance, EndSignals &endSignals)
        : m_endSignals(endSignals)
        , m_model(environment())
        , m_windows(&m_model, [this](std::optional<PullRequest> pr) { m_model.showReviewWindow(pr); })
        , m_shell(&m_model, shellOptions())
    {
        m_presented = &m_shell;
        QObject::connect(&instance, &SingleInstance::showRequested, &m_shell, &Shell::presentReviewWindow);
        m_windows.addWindowAction(m_shell.quitAction());
        // The end of the session quits as the user does.
        QObject::connect(&endSignals, &EndSignals::received, m_shell.quitAction(), &QAction::trigger);
        if (options.started)
            options.started(m_shell);
    }

    // Shows the window and runs the event loop; once it ends, waits for the model's writes.
    // A session that ended while the cache was read runs no loop.
    int exec()
    {
        awaitCachedDashboard(m_model);
        int status = 0;
        if (!m_endSignals.hasReceived()) {
            m_shell.start();
            status = QApplication::exec();
        }
        m_model.finishWrites();
        return status;
    }

private:
    AppEnvironment environment()
    {
        AppEnvironment environment = AppEnvironment::standard();
        environment.openUrl = [](const QUrl &url) { return Links::openWebLink(url); };
        environment.presentReviewWindow = [this] {
            if (m_presented)
                m_presented->presentReviewWindow();
        };
        return environment;
    }

    Shell::Options shellOptions()
    {
        Shell::Options options;
        if (const auto key = Updater::installedKey(QApplication::applicationDirPath()))
            options.updater = std::make_shared<Updater>(*key);
        options.detailPane = ViewFactories::detailPane();
        // The review window holds the panel where places on the screen are not known.
        options.showDashboardPanel
            = [this](QRect iconGeometry) { m_windows.showPanel(iconGeometry, m_shell.window()); };
        options.showSettings = [this] { m_windows.showSettings(); };
        return options;
    }

    QPointer<Shell> m_presented;
    const EndSignals &m_endSignals;
    AppModel m_model;
    PanelWindows m_windows;
    Shell m_shell;
};

// Ends a run: tears down what it made, or leaves it to the process's end (see tearsDown()).
template<class T>
void finish(std::unique_ptr<T> made, bool tearDown)
{
    if (tearDown)
        made.reset();
    else
        (void)made.release();
}

}

int run(int &argc, char **argv, const StartOptions &options)
{
    // A later start hands over before it connects to the display (and before the X11 platform
    // takes the startup id it passes on out of the environment).
    auto instance = std::make_unique<SingleInstance>();
    if (options.singleInstance) {
        switch (instance->claim()) {
        case SingleInstance::Start::instance:
            break;
        case SingleInstance::Start::handedOver:
            return 0;
        case SingleInstance::Start::busy:
            qCWarning(lcUi) << "Nimbrel is already running but does not answer; this start ends";
            return 1;
        }
    }
    MarkdownPages::prepareProcess();
    auto app = std::make_unique<QApplication>(argc, argv);
    // The platform's style, with outlines that stay legible on a dark palette.
    QApplication::setStyle(new ControlStyle(QStyleFactory::create(QApplication::style()->name())));
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QApplication::setOrganizationName(QStringLiteral("Nimbrel"));
    QApplication::setApplicationVersion(QString::fromLatin1(Nimbrel::version));
    // The installed desktop entry's name and icon (data/), for the window and the taskbar.
    QApplication::setDesktopFileName(QStringLiteral("app.nimbrel.Nimbrel"));
    QApplication::setWindowIcon(LazyIcons::svg(QStringLiteral(":/icons/app.nimbrel.Nimbrel.svg")));

    if (options.singleInstance)
        instance->listen();

    auto endSignals = std::make_unique<EndSignals>();
    auto session = std::make_unique<Session>(options, *instance, *endSignals);
    const int status = session->exec();
    const bool tearDown = tearsDown();
    finish(std::move(session), tearDown);
    // Objects handed to deleteLater (network replies, their threads) go before the
    // application object does.
    if (tearDown)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lock and the socket go either way, so that the next start is the instance at once.
    instance.reset();
    endSignals.reset();
    finish(std::move(app), tearDown);
    return status;
}

void endProcess(int status)
{
    if (sanitized)
        std::exit(status);
    std::fflush(nullptr);
    _exit(status);
}

}
