/*
 * Rethrows a captured exception to sort it by type; `Error` is caught first, so its own
 * description wins.
 */
#include "settled.h"

#include "error.h"

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}
