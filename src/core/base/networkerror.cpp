/*
 * Turns the ways a request can end without a whole reply into error values that pair a Qt code
 * with a text. Whether the request may still have reached the server starts out false and is set
 * only on the copy that ofWrite returns, so callers that changed something must go through it.
 */
#include "networkerror.h"

NetworkError NetworkError::cancelled()
{
    return NetworkError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

NetworkError NetworkError::timedOut(QStringView service, std::chrono::milliseconds after)
{
    // Dividing by 1000.0 keeps fractions: 1500 ms reads "1.5 seconds", while exactly 1000 ms takes
    // the singular.
    const QString seconds = after == std::chrono::seconds(1) ? QStringLiteral("1 second")
                                                             : QString::number(after.count() / 1000.0) + u" seconds";
    return NetworkError(QNetworkReply::TimeoutError, service + u" did not answer within " + seconds);
}

NetworkError NetworkError::of(const QNetworkReply &reply, QStringView service, bool cancelled)
{
    const int timeout = reply.request().transferTimeout();
    // A timeout of 0 means none was set, so the cancellation cannot stem from one and keeps its
    // own code.
    if (reply.error() == QNetworkReply::OperationCanceledError && !cancelled && timeout > 0)
        return timedOut(service, std::chrono::milliseconds(timeout));
    return NetworkError(reply.error(), reply.errorString());
}

bool NetworkError::brokeOff(QNetworkReply::NetworkError code)
{
    return (code > QNetworkReply::NoError && code <= QNetworkReply::UnknownNetworkError)
        || code == QNetworkReply::ProtocolFailure;
}

NetworkError NetworkError::ofWrite() const
{
    NetworkError error = *this;
    switch (m_code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::OperationCanceledError:
        // Nothing went out, or the caller gave the write up on purpose.
        break;
    // A time-out or a connection closed midway leaves open whether the server acted, so the doubt
    // is recorded.
    default:
        error.m_mayHaveArrived = true;
    }
    return error;
}
