#include "application.h"

#include "appmodel.h"
#include "links.h"
#include "shell.h"
#include "singleinstance.h"
#include "updater.h"

#include <QApplication>
#include <QPointer>

namespace Application {

int run(int &argc, char **argv, const StartOptions &options)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QApplication::setOrganizationName(QStringLiteral("Nimbrel"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nimbrel"));

    SingleInstance instance;
    if (options.singleInstance) {
        if (instance.handOver())
            return 0;
        instance.listen();
    }

    QPointer<Shell> shell;
    AppEnvironment environment = AppEnvironment::standard();
    environment.openUrl = [](const QUrl &url) { return Links::openWebLink(url); };
    environment.presentReviewWindow = [&shell] {
        if (shell)
            shell->presentReviewWindow();
    };
    AppModel model(environment);

    Shell::Options shellOptions;
    if (const auto key = Updater::installedKey(QApplication::applicationDirPath()))
        shellOptions.updater = std::make_shared<Updater>(*key);
    Shell main(&model, shellOptions);
    shell = &main;
    QObject::connect(&instance, &SingleInstance::showRequested, &main, &Shell::presentReviewWindow);
    if (options.started)
        options.started(main);
    main.start();
    return app.exec();
}

}
