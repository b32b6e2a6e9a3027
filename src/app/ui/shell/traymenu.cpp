/*
 * Fills a menu with the application's entries, for the tray and the review window alike. Refresh,
 * Open Review Window and Check for Updates… are made anew for each menu and run the caller's
 * callbacks, while Settings… and Quit are existing actions that are only listed, so they outlive
 * the menu. The returned list follows the menu's order, separators included.
 */
#include "traymenu.h"

#include "palette.h"
#include "symbols.h"

#include <QAction>
#include <QMenu>

namespace {

QAction *add(QMenu *menu, const QString &title, const QString &symbol, const QKeySequence &keys,
    const std::function<void()> &run, QObject *context)
{
    QAction *action = symbol.isEmpty() ? menu->addAction(title)
                                       : menu->addAction(Symbols::tinted(symbol, Palette::primary()), title);
    action->setShortcut(keys);
    // The lambda holds its own copy of the callback, so the caller's TrayMenuActions may go once
    // the menu is filled; the connection ends with the context.
    QObject::connect(action, &QAction::triggered, context, [run] {
        if (run)
            run();
    });
    return action;
}

// Lists one of the application's own actions, when there is one.
void list(QMenu *menu, QAction *action, QList<QAction *> &added)
{
    if (!action)
        return;
    menu->addAction(action);
    added << action;
}

}

namespace TrayMenu {

QList<QAction *> fill(QMenu *menu, const TrayMenuActions &actions, QObject *context, bool refreshKeys)
{
    QList<QAction *> added;
    added << add(menu, QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"),
        refreshKeys ? QKeySequence(Qt::CTRL | Qt::Key_R) : QKeySequence(), actions.refresh, context);
    added << add(menu, QStringLiteral("Open Review Window"), QStringLiteral("macwindow"),
        QKeySequence(Qt::CTRL | Qt::Key_O), actions.openReviewWindow, context);
    added << menu->addSeparator();
    list(menu, actions.settings, added);
    if (actions.checkForUpdates)
        added << add(menu, QStringLiteral("Check for Updates…"), QStringLiteral("arrow.down.circle"), {},
            actions.checkForUpdates, context);
    added << menu->addSeparator();
    list(menu, actions.quit, added);
    return added;
}

}
