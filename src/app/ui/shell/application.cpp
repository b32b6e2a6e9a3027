#include "application.h"

#include "appmodel.h"
#include "controlstyle.h"
#include "lazyicons.h"
#include "links.h"
#include "nimbrelversion.h"
#include "panelwindows.h"
#include "shell.h"
#include "singleinstance.h"
#include "uilog.h"
#include "updater.h"
#include "viewfactories.h"

#include <QApplication>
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

int runShell(const StartOptions &options, SingleInstance &instance)
{
    QPointer<Shell> shell;
    AppEnvironment environment = AppEnvironment::standard();
    environment.openUrl = [](const QUrl &url) { return Links::openWebLink(url); };
    environment.presentReviewWindow = [&shell] {
        if (shell)
            shell->presentReviewWindow();
    };
    AppModel model(environment);
    PanelWindows windows(&model, [&model](std::optional<PullRequest> pr) { model.showReviewWindow(pr); });

    Shell::Options shellOptions;
    if (const auto key = Updater::installedKey(QApplication::applicationDirPath()))
        shellOptions.updater = std::make_shared<Updater>(*key);
    shellOptions.detailPane = ViewFactories::detailPane();
    shellOptions.showDashboardPanel = [&windows](QRect iconGeometry) { windows.showPanel(iconGeometry); };
    shellOptions.showSettings = [&windows] { windows.showSettings(); };
    Shell main(&model, shellOptions);
    shell = &main;
    QObject::connect(&instance, &SingleInstance::showRequested, &main, &Shell::presentReviewWindow);
    if (options.started)
        options.started(main);
    awaitCachedDashboard(model);
    main.start();
    return QApplication::exec();
}

}

int run(int &argc, char **argv, const StartOptions &options)
{
    QApplication app(argc, argv);
    // The platform's style, with outlines that stay legible on a dark palette.
    QApplication::setStyle(new ControlStyle(QStyleFactory::create(QApplication::style()->name())));
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QApplication::setOrganizationName(QStringLiteral("Nimbrel"));
    QApplication::setApplicationVersion(QString::fromLatin1(Nimbrel::version));
    // The installed desktop entry's name and icon (data/), for the window and the taskbar.
    QApplication::setDesktopFileName(QStringLiteral("app.nimbrel.Nimbrel"));
    QApplication::setWindowIcon(LazyIcons::svg(QStringLiteral(":/icons/app.nimbrel.Nimbrel.svg")));

    SingleInstance instance;
    if (options.singleInstance) {
        switch (instance.start()) {
        case SingleInstance::Start::instance:
            break;
        case SingleInstance::Start::handedOver:
            return 0;
        case SingleInstance::Start::busy:
            qCWarning(lcUi) << "Nimbrel is already running but does not answer; this start ends";
            return 1;
        }
    }

    const int status = runShell(options, instance);
    // Objects handed to deleteLater (network replies, their threads) go before the
    // application object does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

void endProcess(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    std::exit(status);
#else
    std::fflush(nullptr);
    _exit(status);
#endif
}

}
