#include "activation.h"

#include "activationtoken.h"
#include "windowsystem.h"

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Activation {

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// The source indication of a request that an application makes (not a pager or the user).
constexpr quint32 fromApplication = 1;

// Asks the window manager to activate `window` on the strength of the launcher's action at
// `time`: Qt's own request carries the time of the last event the application saw, which a
// window manager that prevents focus stealing holds against a window already in use; and Qt
// asks nothing for a window on another desktop.
void askWindowManager(QWidget *window, quint32 time)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    static constexpr char name[] = "_NET_ACTIVE_WINDOW";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!atom || !geometry)
        return;
    const QWidget *active = QApplication::activeWindow();
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom->atom;
    message.data.data32[0] = fromApplication;
    message.data.data32[1] = time;
    message.data.data32[2] = active ? xcb_window_t(active->winId()) : XCB_NONE;
    xcb_send_event(connection, 0, geometry->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

}

std::optional<quint32> launchTime(const QByteArray &startupId)
{
    static constexpr QByteArrayView marker = "_TIME";
    const qsizetype at = startupId.lastIndexOf(marker);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const quint32 time = startupId.mid(at + marker.size()).toUInt(&ok);
    return ok && time != 0 ? std::optional(time) : std::nullopt;
}

void request(QWidget *window, const QByteArray &token)
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        // Under Wayland: without a token, and without a window of ours in use whose input Qt
        // would name for one, Qt asks nothing; a token of our own lets the compositor decide
        // (and show the window as asking for attention where it does not give the focus).
        const bool qtAsks = !token.isEmpty() || QGuiApplication::focusWindow();
        WindowSystem::useActivationToken(
            qtAsks ? token : ActivationToken::ask(QGuiApplication::desktopFileName().toUtf8()));
        window->activateWindow();
        return;
    }
    // Qt's own request, which is all there is without a launcher's time, and which a window
    // manager without these requests answers by its focus alone.
    window->activateWindow();
    if (platform == QLatin1String("xcb")) {
        if (const std::optional<quint32> time = launchTime(token))
            askWindowManager(window, *time);
    }
}

}
