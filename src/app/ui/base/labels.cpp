/*
 * Recolours labels through their palette, and makes labels whose pixmap is rendered once, at
 * creation.
 */
#include "labels.h"

#include "symbols.h"

#include <QLabel>

namespace Labels {

QLabel *tinted(QLabel *label, const QColor &color)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    return label;
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Without a parent the ratio is 1.0; a later change of screen or palette does not redraw the
    // pixmap.
    label->setPixmap(Symbols::pixmap(name, size, color, parent ? parent->devicePixelRatioF() : 1.0));
    label->setProperty("symbol", name);
    return label;
}

}
