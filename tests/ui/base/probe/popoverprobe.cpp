// Shows a popover on the display it is given, as the application does (in the dark palette
// when the argument "dark" is given), and says where it is once it has painted:
// "popover X Y WIDTH HEIGHT COMPOSITED". Quits when its input closes.

#include "compositing.h"
#include "palette.h"
#include "popover.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>

namespace {

// A popover that reports its first paint.
class ShownPopover : public Popover
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        Popover::paintEvent(event);
        if (m_told)
            return;
        m_told = true;
        QTextStream(stdout) << "popover " << x() << ' ' << y() << ' ' << width() << ' ' << height() << ' '
                            << (Compositing::active() ? 1 : 0) << Qt::endl;
    }

private:
    bool m_told = false;
};

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setPalette(app.arguments().contains(QStringLiteral("dark")) ? Palette::dark() : Palette::light());
    ShownPopover popover;
    popover.setFixedSize(240, 160);
    popover.move(120, 100);
    popover.show();
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}
