// A process that starts as Nimbrel does, for the single-instance tests:
//   singleinstance_probe <socket> <busy> <patience ms>
// It prints "instance", "handed-over" or "busy" once started; an instance then stays busy
// (its event loop not yet running) for <busy> milliseconds, or until the file <busy> exists
// when it is not a number, prints "serving" and answers later starts, printing "shown" for
// each (followed by the activation token that start passed on, if any).
#include "singleinstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <chrono>
#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 64;
    SingleInstance instance(arguments.at(1));
    switch (instance.start(std::chrono::milliseconds(arguments.at(3).toInt()))) {
    case SingleInstance::Start::handedOver:
        say("handed-over");
        return 0;
    case SingleInstance::Start::busy:
        say("busy");
        return 3;
    case SingleInstance::Start::instance:
        say("instance");
        break;
    }
    bool isNumber = false;
    const ulong busyMs = arguments.at(2).toULong(&isNumber);
    if (isNumber)
        QThread::msleep(busyMs);
    else {
        while (!QFile::exists(arguments.at(2)))
            QThread::msleep(20);
    }
    QObject::connect(&instance, &SingleInstance::showRequested,
        [](const QByteArray &token) { say(token.isEmpty() ? "shown" : QByteArray("shown " + token).constData()); });
    say("serving");
    return QCoreApplication::exec();
}
