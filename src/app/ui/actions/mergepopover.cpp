/*
 * Builds the merge popover once from the button's pull request and then keeps it in step with the
 * button. The popover holds no merge state of its own: picking a method calls `choose` on the
 * button, pressing Merge calls its `merge`, and both make the button emit `stateChanged`, which
 * runs `refresh`. A popover opened after a failed attempt therefore shows that error at once.
 */
#include "mergepopover.h"

#include "actionstatus.h"
#include "labels.h"
#include "mergetoolbarbutton.h"
#include "plaintext.h"
#include "statusinfo.h"
#include "symbols.h"
#include "textstyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MergePopover::MergePopover(MergeToolbarButton *button, QWidget *parent)
    : Popover(parent)
    , m_button(button)
{
    setObjectName(QStringLiteral("mergePopover"));
    setFixedWidth(340);
    // A reference into the button, used only while the constructor builds the widgets.
    const PullRequest &pr = button->pr();
    // With the popover's own inset, 16 from its edges.
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *headline = PlainText::label(
        QStringLiteral("Merge #") + QString::number(pr.number) + QStringLiteral(" into ") + pr.baseRef, this);
    headline->setObjectName(QStringLiteral("headline"));
    headline->setFont(TextStyle::font(TextStyle::Style::headline));
    layout->addWidget(headline);

    const StatusInfo status = Status::mergeStatus(pr);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    auto *statusText = PlainText::label(status.text, this);
    statusText->setObjectName(QStringLiteral("mergeStatus"));
    statusText->setFont(TextStyle::font(TextStyle::Style::callout));
    Labels::tinted(statusText, status.qcolor());
    statusRow->addWidget(Labels::symbol(status.symbol, 14, status.qcolor(), this));
    statusRow->addWidget(statusText, 1);
    layout->addLayout(statusRow);

    m_methods = new QButtonGroup(this);
    for (MergeMethod method : pr.mergeMethods) {
        auto *option = new QRadioButton(MergeMethods::title(method), this);
        // The method's enum value serves as the button's id, so the click handler can turn the id
        // back into a method and `refresh` can find the option for a method.
        m_methods->addButton(option, int(method));
        layout->addWidget(option);
    }
    // `idClicked` fires for the user's clicks but not for `setChecked`, so `refresh` can tick an
    // option without calling `choose` again and looping.
    connect(m_methods, &QButtonGroup::idClicked, this, [this](int id) { m_button->choose(MergeMethod(id)); });

    m_status = new ActionStatus(this);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    m_merge = new QPushButton(this);
    m_merge->setObjectName(QStringLiteral("merge"));
    m_merge->setDefault(true);
    sendsWrite(m_merge);
    buttons->addWidget(cancel);
    buttons->addWidget(m_merge);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_merge, &QPushButton::clicked, this, &MergePopover::accept);
    connect(button, &MergeToolbarButton::stateChanged, this, &MergePopover::refresh);
    // Fills in the ticked option, the merge button's text and the status, which are set nowhere
    // else; all the widgets it touches must exist by now.
    refresh();
}

void MergePopover::refresh()
{
    const MergeMethod chosen = m_button->chosenMethod();
    // There is no such option when the pull request lists no methods and `chosenMethod` falls back
    // to merge.
    if (QAbstractButton *option = m_methods->button(int(chosen)))
        option->setChecked(true);
    m_merge->setText(MergeMethods::title(chosen));
    m_merge->setEnabled(!m_button->busy());
    // Busy is looked at before the error, so a running attempt shows as progress.
    if (m_button->busy())
        m_status->begin();
    else if (m_button->error())
        m_status->fail(*m_button->error());
    else {
        m_status->finish();
        m_status->clearError();
    }
}

void MergePopover::accept()
{
    // Checked here as well as through the disabled button, because `accept` can be called without
    // a click on it.
    if (!m_button->busy())
        m_button->merge(m_button->chosenMethod());
}
