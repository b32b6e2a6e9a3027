#include "inertdocument.h"

#include <QImage>

InertDocument::InertDocument(QObject *parent)
    : QTextDocument(parent)
{
    // A process-wide resource provider would be asked before loadResource: this one answers
    // nothing, so the lookup always ends in loadResource below.
    setResourceProvider([](const QUrl &) { return QVariant(); });
}

QVariant InertDocument::loadResource(int type, const QUrl &)
{
    // Qt's image handler reads the image's name as a file itself when the document gives it no
    // picture: every image is answered with one transparent pixel instead.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    return {};
}
