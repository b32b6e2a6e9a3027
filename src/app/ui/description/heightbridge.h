#pragma once

#include <QJsonValue>
#include <QObject>

// What the page's height script may call: one slot that takes the content height. Anything
// that is not a finite, non-negative number is dropped.
class HeightBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    void report(const QJsonValue &height);

Q_SIGNALS:
    void heightReported(double height);
};
