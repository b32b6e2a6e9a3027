#pragma once

#include <QByteArray>

#include <optional>

class QWidget;

// Asking the desktop to give a window the focus. A desktop lets a window take it only on the
// word of the user's action that asked for it: under Wayland an activation token (the launcher's,
// passed on by a later start), on X11 the time of that action, which a launcher's startup id
// carries ("…_TIME<n>"). Without one, the desktop may refuse and at most show that the window
// asks for attention.
namespace Activation {

// Asks for `window` (shown) to be activated with the token or startup id that a later start
// was given, or none.
void request(QWidget *window, const QByteArray &token);

// The time of the launcher's action that an X11 startup id ends with ("…_TIME1234"), or
// nullopt when it has none.
std::optional<quint32> launchTime(const QByteArray &startupId);

}
