#pragma once

#include "error.h"

#include <QNetworkReply>
#include <QString>

#include <chrono>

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
    // A service that did not answer: the request stayed silent for `after`.
    static NetworkError timedOut(QStringView service, std::chrono::milliseconds after);
    // The error of a reply that got no whole answer from `service`. Qt ends a request that stays
    // silent past its transfer timeout as it ends a cancelled one; unless the caller cancelled
    // the request (`cancelled`), that end is named as the time-out it is.
    static NetworkError of(const QNetworkReply &reply, QStringView service, bool cancelled = false);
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
