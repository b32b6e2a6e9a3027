/*
 * Turns each result the updater signals into a message box. A failure gets a box that lets the
 * application go on, while a found release gets one that waits for the user's answer, since the
 * page opens only after that.
 */
#include "updateprompt.h"

#include "links.h"

#include <QMessageBox>
#include <QPushButton>

UpdatePrompt::UpdatePrompt(Updater *updater, QObject *parent)
    : QObject(parent)
{
    connect(updater, &Updater::checked, this, &UpdatePrompt::show);
}

void UpdatePrompt::show(const std::optional<Updater::Release> &release, const QString &error)
{
    // A release decides the case: the error text is read only when there is none.
    if (release)
        showRelease(*release);
    else
        showFailure(error);
}

void UpdatePrompt::showFailure(const QString &error)
{
    // Not modal: the check was asked for from a menu, and the application goes on meanwhile.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Check for Updates"),
        QStringLiteral("Nimbrel couldn't check for updates."), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("updateFailure"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(error);
    // No one keeps a pointer to this box, so closing it must also delete it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void UpdatePrompt::showRelease(const Updater::Release &release)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Check for Updates"));
    box.setTextFormat(Qt::PlainText);
    if (!Updater::isNewer(release)) {
        box.setText(QStringLiteral("Nimbrel is up to date."));
        box.exec();
        return;
    }
    box.setText(QStringLiteral("Nimbrel ") + release.version.toString() + QStringLiteral(" is available."));
    QPushButton *open = box.addButton(QStringLiteral("Open Release Page"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box.exec();
    // Later, or closing the box, leaves another button or none as the clicked one, and no page
    // opens.
    if (box.clickedButton() == open)
        Links::openWebLink(release.page);
}
