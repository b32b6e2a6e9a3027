/*
 * Gives each shortcut its title and its letter; the switches have no default case, so a new
 * enumerator needs a case in both, or it reaches `Q_UNREACHABLE`, which is undefined behaviour.
 */
#include "shortcutrequest.h"

QString PRShortcuts::title(PRShortcut shortcut)
{
    switch (shortcut) {
    case PRShortcut::approve:
        return QStringLiteral("Approve");
    case PRShortcut::merge:
        return QStringLiteral("Merge");
    case PRShortcut::reviewers:
        return QStringLiteral("Set Reviewers");
    }
    Q_UNREACHABLE();
}

QChar PRShortcuts::key(PRShortcut shortcut)
{
    switch (shortcut) {
    case PRShortcut::approve:
        return u'a';
    case PRShortcut::merge:
        return u'm';
    case PRShortcut::reviewers:
        return u'r';
    }
    Q_UNREACHABLE();
}
