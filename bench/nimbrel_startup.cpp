// Nimbrel's real start path, for timing as a whole process: it starts as `nimbrel` does (with
// the cache in $XDG_DATA_HOME and GitHub wherever NIMBREL_GITHUB_API_URL points) and quits at
// the first paint of the review window's list that shows the cached pull requests.
//   nimbrel_startup --prepare <data folder> <count>   writes a cache of <count> pull requests
//   nimbrel_startup                                   starts, paints, quits
//   nimbrel_startup --close                           starts, paints, closes the window as a
//       user does, and prints the monotonic clock (ns) of that moment: the quit ends there
#include "application.h"
#include "appmodel.h"
#include "benchdashboard.h"
#include "reviewwindow.h"
#include "shell.h"
#include "sidebar.h"
#include "sidebarlist.h"
#include "sidebarmodel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <ctime>
#include <functional>

namespace {

// The monotonic clock in nanoseconds, as another process reads it.
qint64 monotonicNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The moment the times are counted from: NIMBREL_STARTUP_T0 (the monotonic clock in ns, as the
// launching process read it just before it started this one) or else the start of main.
qint64 &startTime()
{
    static qint64 start = 0;
    return start;
}

// With NIMBREL_STARTUP_TRACE set, the moments of the start are written to standard error.
void trace(const char *what)
{
    if (qEnvironmentVariableIsSet("NIMBREL_STARTUP_TRACE"))
        QTextStream(stderr) << (monotonicNow() - startTime()) / 1e6 << " ms " << what << "\n";
}

// Quits (or closes the window) at the first paint of the list once it lists pull requests. A
// quit ends the event loop as that frame is drawn, as the user sees it: what the application
// queues for the turns after it is not waited for. A close waits for the paint to end.
class FirstListedPaint : public QObject
{
public:
    enum class Finish { quit, close };

    FirstListedPaint(SidebarList *list, Finish finish, std::function<void()> done)
        : QObject(list)
        , m_list(list)
        , m_how(finish)
        , m_finish(std::move(done))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done)
            trace(m_list->sidebarModel()->rowCount() > 1 ? "paint with rows" : "paint without rows");
        if (event->type() == QEvent::Paint && !m_done && m_list->sidebarModel()->rowCount() > 1) {
            m_done = true;
            if (m_how == Finish::quit)
                m_finish();
            else
                QTimer::singleShot(0, qApp, m_finish);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    SidebarList *m_list;
    Finish m_how;
    std::function<void()> m_finish;
    bool m_done = false;
};

}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0) {
        QCoreApplication app(argc, argv);
        BenchDashboard::cache(
            QString::fromLocal8Bit(argv[2]) + QStringLiteral("/Nimbrel/cache.sqlite"), std::atoi(argv[3]));
        return 0;
    }
    const qint64 launched = qgetenv("NIMBREL_STARTUP_T0").toLongLong();
    startTime() = launched > 0 ? launched : monotonicNow();
    trace("main");
    const bool close = argc == 2 && std::strcmp(argv[1], "--close") == 0;
    Application::StartOptions options;
    options.singleInstance = false;
    options.started = [close](Shell &shell) {
        trace("shell made");
        SidebarList *list = shell.window()->sidebar()->list();
        QObject::connect(list->sidebarModel(), &SidebarModel::rebuilt, list, [] { trace("list rebuilt"); });
        QObject::connect(
            list->sidebarModel()->appModel(), &AppModel::dashboardChanged, list, [] { trace("dashboard shown"); });
        QObject::connect(
            list->sidebarModel()->appModel(), &AppModel::reviewStacksChanged, list, [] { trace("sections built"); });
        QObject::connect(
            list->sidebarModel()->appModel(), &AppModel::selectionChanged, list, [] { trace("selection shown"); });
        QWidget *window = shell.window();
        const auto finish = close ? FirstListedPaint::Finish::close : FirstListedPaint::Finish::quit;
        list->viewport()->installEventFilter(new FirstListedPaint(list, finish, [close, window] {
            if (!close) {
                // Ends the event loop without closing the window, whose frame is still drawing.
                QCoreApplication::exit(0);
                return;
            }
            QTextStream(stdout) << monotonicNow() << Qt::endl;
            trace("window closed");
            window->close();
        }));
    };
    const int status = Application::run(argc, argv, options);
    trace("process ends");
    Application::endProcess(status);
}
