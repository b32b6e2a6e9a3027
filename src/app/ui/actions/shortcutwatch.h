#pragma once

#include "shortcutrequest.h"

#include <QObject>

#include <functional>

class AppModel;

namespace ShortcutWatch {

// Calls `act` each time the model stores a new request for `shortcut`, for as long as
// `context` lives. The request present when the watch starts is not acted on.
void onRequest(AppModel *model, QObject *context, PRShortcut shortcut, std::function<void()> act);

}
