#include "outputbuffer.h"

#include <QHash>

namespace Agent {

namespace {

// The running launches. Never destroyed: tools still running when the application quits
// are left to finish, not killed by a destructor.
QHash<OutputBuffer *, std::shared_ptr<OutputBuffer>> &live()
{
    static auto *buffers = new QHash<OutputBuffer *, std::shared_ptr<OutputBuffer>>;
    return *buffers;
}

}

OutputBuffer::OutputBuffer(std::unique_ptr<QProcess> process)
    : m_process(process.release())
{ }

std::shared_ptr<OutputBuffer> OutputBuffer::make(std::unique_ptr<QProcess> process)
{
    std::shared_ptr<OutputBuffer> buffer(new OutputBuffer(std::move(process)));
    OutputBuffer *raw = buffer.get();
    QObject::connect(raw->m_process, &QProcess::readyReadStandardOutput, raw->m_process, [raw] { raw->drain(); });
    QObject::connect(raw->m_process, &QProcess::finished, raw->m_process, [raw] {
        raw->drain();
        raw->release();
    });
    live().insert(raw, buffer);
    return buffer;
}

OutputBuffer::~OutputBuffer()
{
    // The process has ended (or never started); the buffer may go while one of the
    // process's own signals is being delivered, so the process is deleted later.
    m_process->disconnect();
    m_process->deleteLater();
}

void OutputBuffer::drain()
{
    m_data += m_process->readAllStandardOutput();
}

void OutputBuffer::release()
{
    // Taken out first: the buffer itself may go when this last reference does.
    const std::shared_ptr<OutputBuffer> last = live().take(this);
}

qsizetype OutputBuffer::liveCount()
{
    return live().size();
}

}
