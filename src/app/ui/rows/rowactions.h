#pragma once

#include "pullrequest.h"

#include <QList>
#include <QSet>
#include <QString>

class AppModel;
class QAction;
class QMenu;
class QWidget;

// The menu items that act on one or several pull requests wherever they are listed: pin or
// unpin, the copy items, and close after a confirmation. Each function adds its items to a
// menu; the items act on the values given when they were added.
namespace RowActions {

enum class Copy { url, nameAndURL, branch, checkout };

// "Pin" (or "Unpin" when every id is pinned; an empty set counts as pinned).
QAction *addPin(QMenu *menu, AppModel *model, const QSet<QString> &ids);
// "Copy URL", "Copy Name and URL", "Copy Branch Name(s)" and, for one pull request,
// "Copy Checkout Command".
QList<QAction *> addCopyItems(QMenu *menu, const QList<PullRequest> &prs);
// "Close Pull Request…" / "Close n Pull Requests…": closes after the user confirms.
QAction *addClose(QMenu *menu, AppModel *model, const QList<PullRequest> &prs);

// Whether every id is pinned.
bool allPinned(const AppModel &model, const QSet<QString> &ids);
// The text a copy item puts on the clipboard: one line per pull request.
QString copyText(Copy kind, const QList<PullRequest> &prs);
// Puts the text on the clipboard as plain text.
void copyToClipboard(const QString &text);
// "git switch " and the branch, quoted for a POSIX shell unless it is plainly safe: a command
// that git reads only as a branch, never as paths of the work tree.
QString checkoutCommand(const QString &branch);
// The text as one word for a POSIX shell: unchanged when it is made only of [A-Za-z0-9._/+-],
// else in single quotes.
QString shellWord(const QString &text);

// The confirmation's texts: "Close app#42?" and the title, or "Close 3 pull requests?" and one
// line per pull request.
QString closeMessage(const QList<PullRequest> &prs);
QString closeDetails(const QList<PullRequest> &prs);
// Asks before closing; true when "Close" was chosen.
bool confirmClose(QWidget *parent, const QList<PullRequest> &prs);

}
