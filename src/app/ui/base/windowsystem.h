#pragma once

#include <QByteArray>

// What differs between the window systems the application runs on (X11, Wayland, and the
// offscreen platform of the tests), asked in one place.
namespace WindowSystem {

// Whether global coordinates are places on the screen. They are on X11 (and offscreen); under
// Wayland a client never learns where its windows are, and its global coordinates start at
// the window.
bool screenPositionsKnown();

// Whether windows show on a screen: not on the offscreen platform of the tests, which draws
// them nowhere.
bool showsWindows();

// Lets the next window activation use `token`, the activation token a launcher gave a later
// start: under Wayland the compositor focuses a window only with one.
void useActivationToken(const QByteArray &token);

}
