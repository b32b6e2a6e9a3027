#pragma once

#include <QString>

class QLabel;
class QWidget;

// Text from outside (titles, logins, branch names, paths, error texts) is never taken as markup.
namespace PlainText {

// A label that shows `text` verbatim.
QLabel *label(const QString &text, QWidget *parent = nullptr);
// Sets `text` verbatim on a label.
void set(QLabel *label, const QString &text);
// A tooltip that shows `text` verbatim (tooltips otherwise guess whether text is markup).
QString toolTip(const QString &text);
// Sets a verbatim tooltip; the empty text removes it.
void setToolTip(QWidget *widget, const QString &text);

}
