#pragma once

#include "popover.h"
#include "reviewenums.h"

class ActionStatus;
class MergeToolbarButton;
class QButtonGroup;
class QPushButton;

// The merge popover's content, drawn from its button's state: "Merge #n into base", the merge
// status, the allowed methods, the error of the last attempt, Cancel and the merge button.
class MergePopover : public Popover
{
    Q_OBJECT

public:
    explicit MergePopover(MergeToolbarButton *button, QWidget *parent = nullptr);

    QPushButton *mergeButton() const { return m_merge; }
    ActionStatus *status() const { return m_status; }
    QButtonGroup *methods() const { return m_methods; }

protected:
    void accept() override;

private:
    void refresh();

    MergeToolbarButton *m_button;
    QButtonGroup *m_methods;
    ActionStatus *m_status;
    QPushButton *m_merge;
};
