#pragma once

#include "agentrun.h"

#include <QWidget>

#include <functional>

class AppModel;
class QLabel;

// The floating capsule that shows the latest hand-off to a coding agent: running, sent (with
// a link to the agent's session when known), opened in the browser, or failed with its
// message; and a close button that runs `dismiss`. The texts name the agent the run went to.
class AgentRunBanner : public QWidget
{
    Q_OBJECT

public:
    AgentRunBanner(AppModel *model, AgentRun run, std::function<void()> dismiss, QWidget *parent = nullptr);

    const AgentRun &run() const { return m_run; }
    // The banner's sentence for a run.
    static QString text(const AgentRun &run);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentRun m_run;
    QLabel *m_message = nullptr;
};
