#include "fixbutton.h"

#include "appmodel.h"
#include "fixwithagent.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"

#include <QPushButton>

namespace {

QPushButton *make(AppModel *model, const PullRequest &pr, Agent::Action action, const QString &text,
    const QString &help, QWidget *parent)
{
    auto *button = new QPushButton(Symbols::tinted(QStringLiteral("sparkles"), Qt::white), text, parent);
    button->setObjectName(
        action == Agent::Action::fixConflicts ? QStringLiteral("fixConflicts") : QStringLiteral("fixCI"));
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: 11px; padding: 3px 12px; font-weight: 600; }"
                                         "QPushButton:pressed { background: %2; }")
                              .arg(Palette::accent().name(), Palette::accent().darker(115).name()));
    if (!help.isEmpty())
        PlainText::setToolTip(button, help);
    QObject::connect(
        button, &QPushButton::clicked, model, [model, pr, action] { model->runAgent(action, pr, QString()); });
    return button;
}

}

namespace FixButton {

QAbstractButton *conflicts(AppModel *model, const PullRequest &pr, QWidget *parent)
{
    auto *button = new FixWithAgentButton(model, pr, false, parent);
    button->setObjectName(QStringLiteral("fixConflicts"));
    return button;
}

QPushButton *failingChecks(AppModel *model, const PullRequest &pr, QWidget *parent)
{
    return make(model, pr, Agent::Action::fixCI, QStringLiteral("Fix CI with ") + Harnesses::name(model->harness()),
        QString(), parent);
}

}
