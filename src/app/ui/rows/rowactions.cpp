/*
 * Fills a menu with pin, copy and close items for pull requests and does the work behind them. A
 * copy item builds its text in copyText when it is triggered, from the list it captured, and hands
 * it to copyToClipboard. Pinning and closing go to the model, and closing first has to pass
 * confirmClose, whose wording comes from closeMessage and closeDetails.
 */
#include "rowactions.h"

#include "appmodel.h"
#include "bidi.h"
#include "palette.h"
#include "symbols.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QString nameAndNumber(const PullRequest &pr)
{
    return pr.name() + QLatin1Char('#') + QString::number(pr.number);
}

QIcon icon(const QString &symbol)
{
    return Symbols::tinted(symbol, Palette::primary());
}

QAction *addCopy(
    QMenu *menu, const QString &title, const QString &symbol, RowActions::Copy kind, const QList<PullRequest> &prs)
{
    QAction *action = menu->addAction(icon(symbol), title);
    QObject::connect(action, &QAction::triggered, action,
        [kind, prs] { RowActions::copyToClipboard(RowActions::copyText(kind, prs)); });
    return action;
}

}

namespace RowActions {

// Stops at the first id that is not pinned. In a mixed selection of one pinned and one unpinned id
// the answer is false, so addPin offers "Pin" and the click pins both.
bool allPinned(const AppModel &model, const QSet<QString> &ids)
{
    for (const QString &id : ids) {
        if (!model.pinned().contains(id))
            return false;
    }
    return true;
}

QAction *addPin(QMenu *menu, AppModel *model, const QSet<QString> &ids)
{
    const bool pinned = allPinned(*model, ids);
    QAction *action = menu->addAction(icon(pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin")),
        pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    // The direction is fixed together with the label, so the click does what the item says even if
    // pins change while the menu is open. With the model as context object, the connection ends
    // when the model is destroyed and the captured pointer is not used after that.
    QObject::connect(action, &QAction::triggered, model, [model, ids, pinned] { model->setPinned(ids, !pinned); });
    return action;
}

QList<QAction *> addCopyItems(QMenu *menu, const QList<PullRequest> &prs)
{
    QList<QAction *> actions;
    actions << addCopy(menu, QStringLiteral("Copy URL"), QStringLiteral("link"), Copy::url, prs);
    actions << addCopy(
        menu, QStringLiteral("Copy Name and URL"), QStringLiteral("text.badge.plus"), Copy::nameAndURL, prs);
    actions << addCopy(menu, prs.size() < 2 ? QStringLiteral("Copy Branch Name") : QStringLiteral("Copy Branch Names"),
        QStringLiteral("arrow.branch"), Copy::branch, prs);
    // A checkout command makes sense for a single branch, so the returned list has four actions
    // for one pull request and three for none or several.
    if (prs.size() == 1)
        actions << addCopy(
            menu, QStringLiteral("Copy Checkout Command"), QStringLiteral("terminal"), Copy::checkout, prs);
    return actions;
}

QAction *addClose(QMenu *menu, AppModel *model, const QList<PullRequest> &prs)
{
    const QString title = prs.size() < 2
        ? QStringLiteral("Close Pull Request…")
        : QStringLiteral("Close ") + QString::number(prs.size()) + QStringLiteral(" Pull Requests…");
    QAction *action = menu->addAction(Symbols::tinted(QStringLiteral("xmark.circle"), Palette::red()), title);
    // Becomes null when the menu is destroyed, so the handler then opens its dialog without a
    // parent instead of following a dangling pointer.
    QPointer<QMenu> parent = menu;
    QObject::connect(action, &QAction::triggered, model, [model, prs, parent] {
        // The dialog belongs to the window behind the menu, not to the popup itself, which closes
        // once an item is chosen.
        QWidget *anchor = parent ? parent->parentWidget() : nullptr;
        if (confirmClose(anchor ? anchor->window() : nullptr, prs))
            model->close(prs); // runs on; failures go to the model's message
    });
    return action;
}

QString copyText(Copy kind, const QList<PullRequest> &prs)
{
    QStringList lines;
    for (const PullRequest &pr : prs) {
        switch (kind) {
        case Copy::url:
            lines << pr.url.toString(QUrl::FullyEncoded);
            break;
        case Copy::nameAndURL:
            // The title stands in front of the address: its directional controls must not reach it.
            lines << QLatin1Char('[') + Bidi::isolated(pr.title) + QStringLiteral("](")
                    + pr.url.toString(QUrl::FullyEncoded) + QLatin1Char(')');
            break;
        case Copy::branch:
            lines << pr.headRef;
            break;
        case Copy::checkout:
            lines << checkoutCommand(pr.headRef);
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString shellWord(const QString &text)
{
    // Anchored to the whole text: "^…$" would let a final line break through unquoted.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._/+-]+")));
    // The pattern needs at least one character, so an empty text is quoted as '' and still counts
    // as a word for the shell.
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each quote ends the string, adds an escaped
    // quote and opens the string again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString checkoutCommand(const QString &branch)
{
    // "git checkout" reads a name that is not yet a local branch, as a fork's branch never is,
    // as paths when the work tree has them ("src", "README.md"), and puts back their committed
    // state over the reviewer's uncommitted changes; "git switch" only ever takes a branch.
    // A name that begins with "-" would be read as an option.
    const QString separator = branch.startsWith(QLatin1Char('-')) ? QStringLiteral("-- ") : QString();
    // The separator is needed besides the quoting, because "-" is among the plain characters and
    // shellWord returns "-x" unchanged. That branch gives "git switch -- -x", while "a b" gives
    // "git switch 'a b'".
    return QStringLiteral("git switch ") + separator + shellWord(branch);
}

QString closeMessage(const QList<PullRequest> &prs)
{
    if (prs.size() == 1)
        return QStringLiteral("Close ") + nameAndNumber(prs.first()) + QLatin1Char('?');
    return QStringLiteral("Close ") + QString::number(prs.size()) + QStringLiteral(" pull requests?");
}

QString closeDetails(const QList<PullRequest> &prs)
{
    // A single pull request's name and number already stand in closeMessage, so the title is
    // enough here.
    if (prs.size() == 1)
        return prs.first().title;
    QStringList lines;
    for (const PullRequest &pr : prs)
        lines << nameAndNumber(pr) + QLatin1Char(' ') + pr.title;
    return lines.join(QLatin1Char('\n'));
}

bool confirmClose(QWidget *parent, const QList<PullRequest> &prs)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(closeMessage(prs));
    box.setInformativeText(closeDetails(prs));
    // setTextFormat above covers the main text; the informative text has a label of its own, which
    // Qt creates in setInformativeText, so the search must come after that call. Plain text keeps
    // markup in a pull request's title from being rendered.
    if (auto *details = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        details->setTextFormat(Qt::PlainText);
    QPushButton *close = box.addButton(QStringLiteral("Close"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return confirms the close, while Escape counts as Cancel.
    box.setDefaultButton(close);
    box.setEscapeButton(cancel);
    box.exec();
    // With custom buttons the choice is read from the clicked button, not from the value exec
    // returns. Anything other than "Close" yields false.
    return box.clickedButton() == close;
}

}
