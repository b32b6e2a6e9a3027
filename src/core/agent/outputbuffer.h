#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

namespace Agent {

// One launched tool: its process and the output collected from it. From its making until the
// tool ends the buffer sits in the set of running launches, which keeps it and the process
// alive (destroying a running QProcess would kill the tool) and its output drained after the
// launch has returned. Belongs to the thread that made it, normally the main thread, so no
// locks are needed.
class OutputBuffer
{
public:
    // Takes over a prepared process that has not been started, and enters the running set.
    static std::shared_ptr<OutputBuffer> make(std::unique_ptr<QProcess> process);
    ~OutputBuffer();

    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    QProcess &process() { return *m_process; }
    bool isRunning() const { return m_process->state() != QProcess::NotRunning; }
    // The output so far, decoded as UTF-8 (invalid sequences become U+FFFD).
    QString text() const { return QString::fromUtf8(m_data); }

    // Leaves the running set: when the tool has ended, or could not be started.
    void release();

    // How many launched tools are still running.
    static qsizetype liveCount();

private:
    explicit OutputBuffer(std::unique_ptr<QProcess> process);
    void drain();

    QProcess *m_process;
    QByteArray m_data;
};

}
