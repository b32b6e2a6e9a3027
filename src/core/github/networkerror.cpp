/*
 * Gives cancellation Qt's own error code, with a fixed text.
 */
#include "networkerror.h"

NetworkError NetworkError::cancelled()
{
    return NetworkError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}
