/*
 * Owns the state of one pull request's merge and tells the popover about changes through
 * `stateChanged`. `openPopover`, reached by a click or the shortcut, creates a popover that reads
 * this state; the popover calls back into `choose` and `merge`. `merge` sets the busy flag, awaits
 * the model's task and ends in `finished` with either no error or the failure's text.
 */
#include "mergetoolbarbutton.h"

#include "appmodel.h"
#include "awaittask.h"
#include "mergepopover.h"
#include "palette.h"
#include "plaintext.h"
#include "shortcutwatch.h"
#include "symbols.h"

MergeToolbarButton::MergeToolbarButton(AppModel *model, PullRequest pr, QWidget *parent)
    : QToolButton(parent)
    , m_model(model)
    , m_pr(std::move(pr))
{
    setObjectName(QStringLiteral("mergeButton"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setText(QStringLiteral("Merge"));
    setIcon(Symbols::tinted(QStringLiteral("arrow.triangle.merge"), Palette::primary()));
    setEnabled(canMerge(m_pr));
    PlainText::setToolTip(this, help(m_pr));
    connect(this, &QToolButton::clicked, this, &MergeToolbarButton::openPopover);
    ShortcutWatch::onRequest(model, this, PRShortcut::merge, [this] { openPopover(); });
}

QString MergeToolbarButton::help(const PullRequest &pr)
{
    // A draft that also has conflicts gets the draft text, as this test comes first.
    if (pr.isDraft)
        return QStringLiteral("Drafts can't be merged");
    if (pr.hasConflicts())
        return QStringLiteral("Resolve the merge conflicts first");
    return QStringLiteral("Merge this pull request");
}

bool MergeToolbarButton::canMerge(const PullRequest &pr)
{
    return !pr.isDraft && !pr.hasConflicts() && !pr.mergeMethods.isEmpty();
}

MergeMethod MergeToolbarButton::chosenMethod() const
{
    if (m_method)
        return *m_method;
    // The default counts only if it is also in the allowed list.
    if (m_pr.defaultMergeMethod && m_pr.mergeMethods.contains(*m_pr.defaultMergeMethod))
        return *m_pr.defaultMergeMethod;
    if (!m_pr.mergeMethods.isEmpty())
        return m_pr.mergeMethods.first();
    return MergeMethod::merge;
}

void MergeToolbarButton::choose(MergeMethod method)
{
    m_method = method;
    Q_EMIT stateChanged();
}

void MergeToolbarButton::openPopover()
{
    // A popover that is closed but not yet deleted is not visible, so it gets replaced; the
    // `QPointer` turns null by itself once the old one is gone.
    if (m_popover && m_popover->isVisible())
        return;
    m_popover = new MergePopover(this, window());
    connect(m_popover, &Popover::closed, m_popover, &QObject::deleteLater);
    m_popover->popUp(this);
}

void MergeToolbarButton::closePopover()
{
    if (m_popover)
        m_popover->close();
}

void MergeToolbarButton::merge(MergeMethod method)
{
    if (m_busy)
        return;
    m_busy = true;
    // Cleared before the signal, so that the popover drops the last attempt's error as the new one
    // starts.
    m_error.reset();
    Q_EMIT stateChanged();
    awaitTask(
        this, m_model->merge(m_pr, method), [this] { finished(std::nullopt); },
        [this](const QString &failure) { finished(failure); });
}

void MergeToolbarButton::finished(std::optional<QString> error)
{
    // Only success closes the popover; after a failure it stays open, and the signal below makes
    // it show the error.
    if (!error)
        closePopover();
    // Both fields are set before the signal because `refresh` reads them while it is being
    // emitted.
    m_busy = false;
    m_error = std::move(error);
    Q_EMIT stateChanged();
}
