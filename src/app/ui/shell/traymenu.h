#pragma once

#include <QList>

#include <functional>

class QAction;
class QMenu;
class QObject;

// The entries of the tray icon's menu, in order: Refresh, Open Review Window, a separator,
// Settings…, Check for Updates… (only with an updater), a separator, Quit Nimbrel.
struct TrayMenuActions
{
    std::function<void()> refresh;
    std::function<void()> openReviewWindow;
    std::function<void()> checkForUpdates; // empty without an updater
    // The application's one Settings… action (Ctrl+,) and its one Quit action (Ctrl+Q), whose
    // keys the review window answers whether or not a menu that lists them shows; the menu lists
    // them as they are.
    QAction *settings = nullptr;
    QAction *quit = nullptr;
};

namespace TrayMenu {

// Adds the entries to the menu; the actions' callbacks run with `context` alive. A menu of the
// review window leaves Ctrl+R to the window's own Refresh (`refreshKeys` false), since two
// actions on one key would make the key do nothing.
QList<QAction *> fill(QMenu *menu, const TrayMenuActions &actions, QObject *context, bool refreshKeys = true);

}
