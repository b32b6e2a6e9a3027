#pragma once

#include "error.h"

#include <QNetworkReply>
#include <QString>

// A request that got no HTTP reply: no connection, the time-out, or a cancelled request. The
// text is the network layer's own.
class NetworkError : public Error
{
public:
    NetworkError(QNetworkReply::NetworkError code, QString text)
        : m_code(code)
        , m_text(std::move(text))
    { }

    static NetworkError cancelled();
    // Whether the code means the reply did not arrive whole, even when its status line did.
    static bool brokeOff(QNetworkReply::NetworkError code);

    // This failure of a write (a request that changes something): unless the connection failed
    // before the request could go out, the server may have received and carried out the write.
    NetworkError ofWrite() const;
    // Whether the request may have reached the server although no reply came back.
    bool mayHaveArrived() const { return m_mayHaveArrived; }

    QNetworkReply::NetworkError code() const { return m_code; }
    QString description() const override { return m_text; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_text;
    bool m_mayHaveArrived = false;
};
