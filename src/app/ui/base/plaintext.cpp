/*
 * Fixes labels to plain text, and escapes tooltips, which have no format to set.
 */
#include "plaintext.h"

#include <QLabel>

namespace PlainText {

QLabel *label(const QString &text, QWidget *parent)
{
    auto *result = new QLabel(parent);
    set(result, text);
    return result;
}

void set(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString toolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Escaping comes first, or the line-break tags would be escaped as well.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The outer tag makes Qt read the tooltip as rich text, so that the escapes turn back into
    // characters.
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

void setToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(toolTip(text));
}

}
