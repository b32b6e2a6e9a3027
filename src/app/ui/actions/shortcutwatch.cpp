/*
 * Watches the model's shortcut requests by comparing each with the last one seen, so a change
 * signal that brings the same request does nothing.
 */
#include "shortcutwatch.h"

#include "appmodel.h"

namespace ShortcutWatch {

void onRequest(AppModel *model, QObject *context, PRShortcut shortcut, std::function<void()> act)
{
    // Shared, since the lambda's own captures are const and the value must outlast each call.
    auto last = std::make_shared<std::optional<ShortcutRequest>>(model->shortcutRequest());
    QObject::connect(model, &AppModel::shortcutRequestChanged, context, [model, shortcut, act, last] {
        const std::optional<ShortcutRequest> &request = model->shortcutRequest();
        if (request == *last)
            return;
        *last = request;
        if (request && request->shortcut == shortcut)
            act();
    });
}

}
