#include "controlstyle.h"
#include "palette.h"
#include "taskrunner.h"
#include "tour.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStyleFactory>
#include <QTextStream>

#include <memory>

namespace Tour {

QList<TourScene> &scenes()
{
    static QList<TourScene> all;
    return all;
}

bool add(TourScene scene)
{
    scenes().append(std::move(scene));
    return true;
}

}

namespace {

bool shoot(const TourScene &scene, const QString &theme, const QString &folder)
{
    auto world = std::make_unique<TourWorld>();
    std::unique_ptr<QWidget> widget(scene.make(*world));
    if (!widget)
        return false;
    widget->resize(scene.size);
    widget->show();
    if (scene.ready)
        TestSupport::waitUntil([&] { return scene.ready(widget.get()); }, 5000);
    // Let layouts and deferred paints settle.
    TestSupport::waitUntil([] { return false; }, 150);
    const QString path = folder + QLatin1Char('/') + scene.name + QLatin1Char('-') + theme + QStringLiteral(".png");
    const bool saved = widget->grab().save(path);
    widget.reset();
    world.reset();
    return saved;
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Description pages fetch their stylesheet from a closed port here, never from the public
    // network, unless a test serves the files itself.
    if (qEnvironmentVariableIsEmpty("NIMBREL_CDN_URL"))
        qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
    QApplication::setStyle(new ControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("folder"),
        QStringLiteral("screenshots") });
    parser.addOption(
        { QStringLiteral("only"), QStringLiteral("Only scenes whose name contains this."), QStringLiteral("text") });
    parser.process(app);
    const QString folder = parser.value(QStringLiteral("out"));
    QDir().mkpath(folder);

    QTextStream out(stdout);
    int failed = 0;
    int shot = 0;
    for (const auto &[theme, palette] : { std::pair { QStringLiteral("light"), Palette::light() },
             std::pair { QStringLiteral("dark"), Palette::dark() } }) {
        QApplication::setPalette(palette);
        for (const TourScene &scene : Tour::scenes()) {
            if (parser.isSet(QStringLiteral("only")) && !scene.name.contains(parser.value(QStringLiteral("only"))))
                continue;
            const bool ok = shoot(scene, theme, folder);
            out << (ok ? "shot " : "FAILED ") << scene.name << '-' << theme << Qt::endl;
            ok ? ++shot : ++failed;
        }
    }
    out << shot << " passed, " << failed << " failed" << Qt::endl;
    return failed == 0 && shot > 0 ? 0 : 1;
}
