#include "windowsystem.h"

#include <QGuiApplication>

namespace WindowSystem {

namespace {

bool isWayland()
{
    // "wayland" or "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}

bool screenPositionsKnown()
{
    return !isWayland();
}

bool showsWindows()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void useActivationToken(const QByteArray &token)
{
    // Qt's Wayland platform activates with the token in this variable (and then clears it).
    // On X11 the startup id is read once as the application starts, and activation asks the
    // window manager without one.
    if (!token.isEmpty() && isWayland())
        qputenv("XDG_ACTIVATION_TOKEN", token);
}

}
