/*
 * Makes the two buttons that start an agent on a pull request. The conflicts button is a
 * ready-made class given its own object name; the checks button is defined here and takes its size
 * and painting from FixWithAgent, so both sizing and drawing must be passed the same text.
 */
#include "fixbutton.h"

#include "appmodel.h"
#include "fixwithagent.h"
#include "plaintext.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

// "Fix CI with " and the agent's name, drawn like the conflicts button beside it.
class FixChecksButton : public QAbstractButton
{
public:
    FixChecksButton(AppModel *model, PullRequest pr, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("fixCI"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The agent's name is read once, here, so a change of agent needs a new button.
        setText(QStringLiteral("Fix CI with ") + Harnesses::name(model->harness()));
        // The click handler owns a copy of the pull request, as the caller's reference may be gone
        // by then. With the model as context, the connection ends when either object is destroyed.
        connect(this, &QAbstractButton::clicked, model,
            [model, pr = std::move(pr)] { model->runAgent(Agent::Action::fixCI, pr, QString()); });
    }

    QSize sizeHint() const override { return FixWithAgent::size(text(), false); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Centres the capsule vertically when the button is taller than its hint.
        FixWithAgent::paint(&painter, QPoint(0, (height() - sizeHint().height()) / 2), text(), false, isDown());
    }
};

}

namespace FixButton {

QAbstractButton *conflicts(AppModel *model, const PullRequest &pr, QWidget *parent)
{
    auto *button = new FixWithAgentButton(model, pr, false, parent);
    button->setObjectName(QStringLiteral("fixConflicts"));
    return button;
}

QAbstractButton *failingChecks(AppModel *model, const PullRequest &pr, QWidget *parent)
{
    return new FixChecksButton(model, pr, parent);
}

}
