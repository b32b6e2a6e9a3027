#include "launch.h"

#include "agenterror.h"
#include "clilocation.h"
#include "launchplan.h"
#include "outputbuffer.h"
#include "toolenvironment.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>

namespace Agent {

namespace {

// How often the output is checked for the session link.
constexpr std::chrono::milliseconds pollInterval { 200 };

// The tool runs in the home folder with the prepared environment, reads nothing (the null
// device) and writes standard output and error into one channel. Arguments go to the
// program as they are: no shell is involved.
std::unique_ptr<QProcess> prepareProcess(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(QDir::homePath());
    process->setProcessEnvironment(toolEnvironment());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    return process;
}

// Resumes the launch, from the event loop, once the process has left the starting state:
// it has started or failed to.
class StartOutcome
{
public:
    explicit StartOutcome(QProcess &process)
        : m_process(process)
    { }

    bool await_ready() const { return m_process.state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> launch)
    {
        // Single-shot at emission: a second state change queued before the first is
        // delivered must not resume the launch again.
        QObject::connect(
            &m_process, &QProcess::stateChanged, &m_process, [launch] { launch.resume(); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    void await_resume() const { }

private:
    QProcess &m_process;
};

// Waits until the process has either started or failed to; a failure is thrown.
QCoro::Task<void> started(std::shared_ptr<OutputBuffer> buffer)
{
    QProcess &process = buffer->process();
    co_await StartOutcome(process);
    if (process.error() == QProcess::FailedToStart) {
        buffer->release();
        throw MessageError(process.errorString());
    }
}

}

QCoro::Task<LaunchResult> run(Harness harness, std::optional<QUrl> session, PullRequest pr, QString prompt,
    QString title, std::optional<std::chrono::milliseconds> wait)
{
    const LaunchPlan plan = launchPlan(harness, std::move(session), pr, prompt, title);
    const std::optional<QString> program = locateCLI(plan.toolName);
    if (!program)
        throw AgentError::cliNotFound(harness);

    const std::shared_ptr<OutputBuffer> buffer = OutputBuffer::make(prepareProcess(*program, plan.arguments));
    buffer->process().start();
    co_await started(buffer);

    const QDeadlineTimer deadline(wait.value_or(plan.wait));
    while (buffer->isRunning() && !deadline.hasExpired() && !plan.findLink(buffer->text()))
        co_await QCoro::sleepFor(pollInterval);

    LaunchResult result;
    result.output = buffer->text();
    result.sessionURL = plan.session ? plan.session : plan.findLink(result.output);
    result.exitCode = buffer->isRunning() ? 0 : buffer->process().exitCode();
    co_return result;
}

}
