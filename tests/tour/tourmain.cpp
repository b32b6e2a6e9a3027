#include "controlstyle.h"
#include "markdownpages.h"
#include "palette.h"
#include "taskrunner.h"
#include "tour.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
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

bool shoot(const TourScene &scene, const QString &name, const QString &theme, const QString &folder)
{
    auto world = std::make_unique<TourWorld>();
    std::unique_ptr<QWidget> widget(scene.make(*world));
    if (!widget)
        return false;
    widget->resize(scene.size);
    widget->show();
    // A window that fits itself to the screen as it shows (the review window, on the offscreen
    // platform's small screen) is shot at the scene's size all the same.
    widget->resize(scene.size);
    if (scene.ready)
        TestSupport::waitUntil([&] { return scene.ready(widget.get()); }, 5000);
    // Let layouts and deferred paints settle.
    TestSupport::waitUntil([] { return false; }, 150);
    const QString path = folder + QLatin1Char('/') + name + QLatin1Char('-') + theme + QStringLiteral(".png");
    const bool saved = widget->grab().save(path);
    widget.reset();
    world.reset();
    return saved;
}

// The scales other than the process's own that the chosen scenes ask for.
QList<qreal> otherScales(const QList<TourScene> &chosen)
{
    QList<qreal> scales;
    for (const TourScene &scene : chosen) {
        for (qreal scale : scene.scales) {
            if (!scales.contains(scale))
                scales.append(scale);
        }
    }
    return scales;
}

// Shoots the scenes of one scale in a process of its own: a process's scale is fixed when it
// starts.
bool shootAtScale(qreal scale, const QStringList &arguments)
{
    QProcess tour;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    tour.setProcessEnvironment(environment);
    tour.setProcessChannelMode(QProcess::ForwardedChannels);
    tour.start(QCoreApplication::applicationFilePath(),
        arguments + QStringList { QStringLiteral("--scale"), QString::number(scale) });
    return tour.waitForFinished(-1) && tour.exitStatus() == QProcess::NormalExit && tour.exitCode() == 0;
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
    // The process is prepared for the description pages as the application prepares itself.
    MarkdownPages::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("folder"),
        QStringLiteral("screenshots") });
    parser.addOption(
        { QStringLiteral("only"), QStringLiteral("Only scenes whose name contains this."), QStringLiteral("text") });
    parser.addOption({ QStringLiteral("scale"),
        QStringLiteral("Only the scenes shot at this screen scale, which the process runs at."),
        QStringLiteral("scale") });
    parser.process(app);
    const QString folder = parser.value(QStringLiteral("out"));
    QDir().mkpath(folder);
    const bool scaled = parser.isSet(QStringLiteral("scale"));
    const qreal scale = parser.value(QStringLiteral("scale")).toDouble();
    QList<TourScene> chosen;
    for (const TourScene &scene : Tour::scenes()) {
        if (parser.isSet(QStringLiteral("only")) && !scene.name.contains(parser.value(QStringLiteral("only"))))
            continue;
        if (!scaled || scene.scales.contains(scale))
            chosen.append(scene);
    }
    const QString suffix = scaled ? QStringLiteral("@%1x").arg(scale) : QString();

    QTextStream out(stdout);
    int failed = 0;
    int shot = 0;
    for (const auto &[theme, palette] : { std::pair { QStringLiteral("light"), Palette::light() },
             std::pair { QStringLiteral("dark"), Palette::dark() } }) {
        QApplication::setPalette(palette);
        for (const TourScene &scene : std::as_const(chosen)) {
            const bool ok = shoot(scene, scene.name + suffix, theme, folder);
            out << (ok ? "shot " : "FAILED ") << scene.name << suffix << '-' << theme << Qt::endl;
            ok ? ++shot : ++failed;
        }
    }
    if (!scaled) {
        QStringList arguments { QStringLiteral("--out"), folder };
        if (parser.isSet(QStringLiteral("only")))
            arguments << QStringLiteral("--only") << parser.value(QStringLiteral("only"));
        for (qreal other : otherScales(chosen))
            shootAtScale(other, arguments) ? ++shot : ++failed;
    }
    out << shot << " passed, " << failed << " failed" << Qt::endl;
    return failed == 0 && shot > 0 ? 0 : 1;
}
