#pragma once

#include "mergepopover.h"
#include "pullrequest.h"

#include <QPointer>
#include <QToolButton>

#include <optional>

class AppModel;

// The merge button of the detail pane's toolbar, for the user's own pull request: the popover
// shows the merge status, lets the user pick one of the methods the repository allows and
// merges. The picked method, the busy flag and the last error belong to the button, so they
// outlive the popover. The Merge command opens the popover too.
class MergeToolbarButton : public QToolButton
{
    Q_OBJECT

public:
    MergeToolbarButton(AppModel *model, PullRequest pr, QWidget *parent = nullptr);

    // "Drafts can't be merged", "Resolve the merge conflicts first" or "Merge this pull request".
    static QString help(const PullRequest &pr);
    static bool canMerge(const PullRequest &pr);
    // The user's pick; else the default method when allowed; else the first allowed; else merge.
    MergeMethod chosenMethod() const;
    void choose(MergeMethod method);

    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    const PullRequest &pr() const { return m_pr; }

    void openPopover();
    MergePopover *popover() const { return m_popover; }
    void merge(MergeMethod method);
    void closePopover();

Q_SIGNALS:
    void stateChanged();

public:
    // The end of a merge this button started.
    void finished(std::optional<QString> error);

private:
    AppModel *m_model;
    PullRequest m_pr;
    std::optional<MergeMethod> m_method;
    bool m_busy = false;
    std::optional<QString> m_error;
    QPointer<MergePopover> m_popover;
};
