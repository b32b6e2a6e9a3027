#include "networkerror.h"

NetworkError NetworkError::cancelled()
{
    return NetworkError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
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
    default:
        error.m_mayHaveArrived = true;
    }
    return error;
}
