/*
 * Keeps a tool button's label, icon and tip in step with the draft count and with where comments
 * would go, and opens the review popover from it. Model, settings and draft signals all lead to
 * refresh(), which reads the current state afresh instead of taking it from the signal. A click
 * and the approve shortcut both lead to openPopover(), which reuses a popover still on screen and
 * otherwise replaces it.
 */
#include "reviewtoolbarbutton.h"

#include "appmodel.h"
#include "palette.h"
#include "plaintext.h"
#include "shortcutwatch.h"
#include "submitreviewpopover.h"
#include "symbols.h"

ReviewToolbarButton::ReviewToolbarButton(AppModel *model, PullRequest pr, PRDetail *detail, QWidget *parent)
    : QToolButton(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_detail(detail)
{
    setObjectName(QStringLiteral("reviewButton"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, [this] { openPopover(ReviewEvent::comment); });
    ShortcutWatch::onRequest(model, this, PRShortcut::approve, [this] { openPopover(ReviewEvent::approve); });
    if (detail)
        connect(detail, &PRDetail::draftsChanged, this, &ReviewToolbarButton::refresh);
    connect(model, &AppModel::harnessChanged, this, &ReviewToolbarButton::refresh);
    connect(model, &AppModel::dashboardChanged, this, &ReviewToolbarButton::refresh);
    connect(model->settings(), &AppSettings::commentDestinationChanged, this, &ReviewToolbarButton::refresh);
    refresh();
}

QString ReviewToolbarButton::title(qsizetype drafts)
{
    return drafts > 0 ? QStringLiteral("Review (") + QString::number(drafts) + QStringLiteral(")")
                      : QStringLiteral("Review");
}

void ReviewToolbarButton::refresh()
{
    setText(title(m_detail ? m_detail->drafts().size() : 0));
    const bool toAgent = m_model->commentsGoToAgent(m_pr, m_model->settings()->commentDestination());
    setIcon(
        Symbols::tinted(toAgent ? QStringLiteral("sparkles") : QStringLiteral("checkmark.bubble"), Palette::accent()));
    setProperty("symbol", toAgent ? QStringLiteral("sparkles") : QStringLiteral("checkmark.bubble"));
    PlainText::setToolTip(this,
        toAgent ? QStringLiteral("Review comments on this PR go to ") + Harnesses::name(m_model->harness())
                : QStringLiteral("Review comments on this PR go to GitHub"));
}

void ReviewToolbarButton::openPopover(ReviewEvent event)
{
    // m_popover turns null once the popover is deleted, so a non-null one is either visible or
    // closed and awaiting deletion. A visible one keeps its typed summary and just switches event;
    // a second deleteLater() on a closed one is harmless.
    if (m_popover) {
        if (m_popover->isVisible()) {
            m_popover->setEvent(event);
            return;
        }
        m_popover->deleteLater();
    }
    m_popover = new SubmitReviewPopover(m_model, m_pr, m_detail, event, window());
    connect(m_popover, &Popover::closed, m_popover, &QObject::deleteLater);
    m_popover->popUp(this);
}
