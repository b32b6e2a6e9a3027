#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Small labels the header and its popovers share.
namespace Labels {

// Gives the label's text a colour of its own; returns the label.
QLabel *tinted(QLabel *label, const QColor &color);
// A label showing one symbol, `size` pixels square, in `color`.
QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent);

}
