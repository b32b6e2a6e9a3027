/*
 * Answers whether translucent windows get blended, by way of the X selection that a compositing
 * manager holds. Platforms other than xcb, and a missing X connection, count as composited without
 * any query. Otherwise two round trips to the X server follow: one for the selection's atom, one
 * for its owner.
 */
#include "compositing.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Compositing {

namespace {

// Replies from xcb are allocated with malloc and belong to the caller, so they need free() and not
// delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// The X screen of the display the application uses: the number after the dot in DISPLAY.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    // Only a dot after the last colon marks a screen: ":0.1" gives 1, while ":1" and "a.b:0" give
    // 0.
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool selectionOwned(xcb_connection_t *connection)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber());
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    // Without the atom the question cannot be asked, and compositing is assumed; a failed owner
    // query below counts as no compositor instead.
    if (!atom)
        return true;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

}

bool active()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return true;
    return selectionOwned(x11->connection());
}

}
