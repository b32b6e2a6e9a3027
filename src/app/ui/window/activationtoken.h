#pragma once

#include <QByteArray>

// A token of the Wayland compositor's for activating a window (xdg-activation-v1), asked for on
// a connection of its own without naming a user's input: the compositor honours it as its rules
// for focus stealing say, and where it does not give the focus, it shows that the window asks
// for attention (an urgent window, a notification). A launcher asks for one in the same way.
namespace ActivationToken {

// A token from the compositor of WAYLAND_DISPLAY for the application `appId` (may be empty);
// empty when there is no compositor, it offers no xdg-activation or gives no token.
QByteArray ask(const QByteArray &appId = {});

}
