#pragma once

#include "fakehttpserver.h"

#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <functional>

namespace TestSupport {

// A fake server answering from a thread of its own, so that serving costs the main thread
// nothing: for measuring what the main thread itself spends on a request. `setup` routes the
// server on that thread before the first request can arrive.
class ServerThread : public QThread
{
public:
    explicit ServerThread(std::function<void(FakeHttpServer &)> setup)
        : m_setup(std::move(setup))
    {
        start();
        m_ready.acquire();
    }

    ~ServerThread() override
    {
        quit();
        wait();
    }

    QUrl url() const { return m_url; }

protected:
    void run() override
    {
        FakeHttpServer server;
        m_setup(server);
        m_url = server.url();
        m_ready.release();
        exec();
    }

private:
    std::function<void(FakeHttpServer &)> m_setup;
    QSemaphore m_ready;
    QUrl m_url;
};

}
