#pragma once

#include <QTextDocument>

// A text document that never loads a resource: style sheets and anything else a document may
// name resolve to nothing and every image to one transparent pixel, whatever their address
// (local files, the network, the application's own resources). Text written by strangers is
// shown only in such documents.
class InertDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit InertDocument(QObject *parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
