// Starts as the `nimbrel` executable does and tells on its standard output what a test that
// types into the diff's composer needs to know, one line each:
//   gutter X Y          where, on the screen, the gutter of line 2 of the first file is, once
//                       the diff shows and again whenever it moves (the description above the
//                       diff takes its height when it comes in);
//   focused             when the composer's text box has the keyboard focus;
//   composer T|TEXT     the composer's title and its text (line breaks as \n), when it shows
//                       and whenever its text changes.
#include "application.h"
#include "commentcomposer.h"
#include "diffpane.h"
#include "reviewwindow.h"
#include "shell.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

void tell(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The row of the first file's line with that new-side number, or -1.
int lineRow(const DiffController *controller, qint64 newLine)
{
    for (size_t r = 0; r < controller->rows().size(); ++r) {
        const DiffController::Row &row = controller->rows()[r];
        if (row.kind == DiffController::Row::Kind::line && row.file == 0
            && controller->line(DiffController::lineKey(row)).newLine == newLine)
            return int(r);
    }
    return -1;
}

// Looks at the review window's diff every few milliseconds and tells what changed.
class Watch : public QObject
{
public:
    explicit Watch(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Watch::look);
        timer->start(20);
    }

private:
    void look()
    {
        auto *pane = m_window->findChild<DiffPane *>();
        if (!pane)
            return;
        const DiffController *controller = pane->controller();
        const int row = lineRow(controller, 2);
        if (row >= 0 && pane->isVisible()) {
            const QPoint at = pane->viewport()->mapToGlobal(
                QPoint(5, int(controller->rowTop(row) - pane->scrollY()) + DiffMetrics::lineHeight / 2));
            if (at != m_gutter)
                tell(QStringLiteral("gutter %1 %2").arg(at.x()).arg(at.y()));
            m_gutter = at;
        }
        CommentComposer *composer = pane->composerWidget();
        if (!composer)
            return;
        const QString shown = controller->composerTitle() + QLatin1Char('|')
            + composer->editor()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        if (shown != m_composer) {
            m_composer = shown;
            tell(QStringLiteral("composer ") + shown);
        }
        const bool focused = QApplication::focusWidget() == composer->editor();
        if (focused && !m_toldFocus)
            tell(QStringLiteral("focused"));
        m_toldFocus = focused;
    }

    QWidget *m_window;
    QPoint m_gutter;
    bool m_toldFocus = false;
    QString m_composer;
};

}

int main(int argc, char **argv)
{
    Application::StartOptions options;
    options.started = [](Shell &shell) {
        ReviewWindow *window = shell.window();
        QObject::connect(window, &ReviewWindow::firstFrameDrawn, window, [window] { new Watch(window); });
    };
    Application::endProcess(Application::run(argc, argv, options));
}
