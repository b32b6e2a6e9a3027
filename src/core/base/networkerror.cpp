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
