#pragma once

#include "harness.h"
#include "pullrequest.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSize>
#include <QString>

class AppModel;
class QPainter;

// The button that hands a conflicting pull request of the user's own to the coding agent:
// painted by rows that draw themselves, or used as the widget below.
namespace FixWithAgent {

// "Fix with " and the agent's name.
QString title(Harness harness);
// "Merge conflicts: ask <agent> to resolve them".
QString toolTip(Harness harness);
// The capsule's size: compact is the title alone, full adds the "sparkles" symbol.
QSize size(const QString &title, bool compact);
// Draws the capsule with its top-left corner at `origin`.
void paint(QPainter *painter, QPoint origin, const QString &title, bool compact, bool pressed = false);
// Hands the conflict-fixing task to the chosen agent; the run banner shows the outcome.
void run(AppModel *model, const PullRequest &pr);

}

// The fix button as a widget (the pull-request header places the full form). Its title follows
// the agent chosen in the settings; it is never disabled and keeps no busy state.
class FixWithAgentButton : public QAbstractButton
{
    Q_OBJECT

public:
    FixWithAgentButton(AppModel *model, PullRequest pr, bool compact, QWidget *parent = nullptr);

    void setPullRequest(PullRequest pr) { m_pr = std::move(pr); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retitle();

    QPointer<AppModel> m_model;
    PullRequest m_pr;
    bool m_compact;
};
