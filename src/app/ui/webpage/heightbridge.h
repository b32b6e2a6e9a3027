#pragma once

#include <QJsonValue>
#include <QObject>

// What the page's height script may call: one slot that takes the content height and the number
// of the load whose page reports it. Anything that is not a finite, non-negative number is
// dropped.
class HeightBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    void report(const QJsonValue &height, const QJsonValue &load);

Q_SIGNALS:
    void heightReported(double height, qint64 load);
};
