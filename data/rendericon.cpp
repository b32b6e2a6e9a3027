// Renders the application's scalable icon to square PNG files of the sizes desktop menus use:
// rendericon <icon.svg> <output folder> <size>...; writes <output folder>/<size>x<size>.png.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program name counts too, so 4 means an icon, a folder and at least one size. Wrong
    // arguments end with 2, a failed read or write with 1.
    if (arguments.size() < 4) {
        std::fputs("usage: rendericon <icon.svg> <output folder> <size>...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "rendericon: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QDir output(arguments.at(2));
    for (const QString &argument : arguments.mid(3)) {
        bool ok = false;
        const int size = argument.toInt(&ok);
        // At the limit of 1024 an image takes 1024 x 1024 x 4 bytes, or 4 MB.
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "rendericon: not a size: %s\n", qPrintable(argument));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so whatever the icon leaves uncovered must be
        // cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // Ends the painting before the image is saved, while the painter is still in scope.
        painter.end();
        // `filePath` only joins the names and creates no folder, so the output folder must already
        // exist. Files written before a later failure stay there.
        const QString file = output.filePath(argument + u'x' + argument + u".png");
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "rendericon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
