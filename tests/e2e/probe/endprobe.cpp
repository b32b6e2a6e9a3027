// Starts as the `nimbrel` executable does; once the review window is drawn and the dashboard
// is in, adds a draft to the first pull request awaiting review, prints "drafted" and at once
// raises the signal given by number at itself:
//   end_probe <signal> <draft text>
#include "application.h"
#include "appmodel.h"
#include "prdetail.h"
#include "reviewwindow.h"
#include "shell.h"

#include <QPointer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Drafts and signals once there is a pull request to review; false while there is none.
bool draftAndSignal(AppModel *model, int signal, const QString &text)
{
    const QList<PullRequest> queue = model->reviewQueue();
    if (queue.isEmpty())
        return false;
    model->detail(queue.first())->addDraft(DraftComment::make(u"README.md"_qs, 1, std::nullopt, DiffSide::right, text));
    std::printf("drafted\n");
    std::fflush(stdout);
    std::raise(signal);
    return true;
}

}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 64;
    const int signal = std::atoi(argv[1]);
    const QString text = QString::fromLocal8Bit(argv[2]);
    Application::StartOptions options;
    options.started = [signal, text](Shell &shell) {
        AppModel *model = shell.model();
        auto done = std::make_shared<bool>(false);
        const auto attempt = [model, signal, text, done] {
            if (!*done)
                *done = draftAndSignal(model, signal, text);
        };
        // The event loop runs from the first frame on: the signal comes to the running application.
        QObject::connect(shell.window(), &ReviewWindow::firstFrameDrawn, model, [model, attempt] {
            attempt();
            QObject::connect(model, &AppModel::dashboardChanged, model, attempt);
        });
    };
    Application::endProcess(Application::run(argc, argv, options));
}
