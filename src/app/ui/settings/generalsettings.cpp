/*
 * Lays out the general settings as a form and keeps it in step with the model and the stored
 * settings. A choice goes from its control to the model or the settings, and their change signal
 * then leads back to refreshAgent() or refreshDestination(), which set the controls. The agent's
 * name appears in the destination titles and captions, so a change of agent rewrites those too.
 * The repository filter has a path of its own: its editor writes it, and here a change is compared
 * with the last text seen before a refresh starts.
 */
#include "generalsettings.h"

#include "appmodel.h"
#include "claudecode.h"
#include "commentdestination.h"
#include "linearsettings.h"
#include "palette.h"
#include "repofiltereditor.h"
#include "tonelabel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A divider with 8 points above and below, spanning both columns of the form.
void addDivider(QFormLayout *form, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(divider(holder));
    form->addRow(holder);
}

// The field of a labelled row: the control with its caption under it.
QWidget *withCaption(QWidget *control, QWidget *caption, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The alignment keeps the control at its own width, while the caption below has none and takes
    // the full width of the field.
    layout->addWidget(control, 0, Qt::AlignLeft);
    layout->addWidget(caption);
    return holder;
}

}

QString GeneralSettings::agentCaption(Harness harness)
{
    switch (harness) {
    case Harness::amp:
        return QStringLiteral("Fixes, quick actions, and review comments go to the PR's linked Amp thread, or start an "
                              "orb thread on the repository. Needs the amp CLI, signed in.");
    case Harness::codex:
        return QStringLiteral("Fixes, quick actions, and review comments each start a Codex cloud task on the PR's "
                              "branch, in the Codex environment labelled with the repository (owner/repo). Needs the "
                              "codex CLI, signed in with codex login.");
    case Harness::claudeCode: {
        // Without a length, fromUtf16 reads up to the terminating zero, so webHost has to end with
        // one.
        const QString app = QString::fromUtf16(ClaudeCode::webHost) + QStringLiteral("/code");
        return QStringLiteral("Fixes, quick actions, and review comments go to the ") + app
            + QStringLiteral(" session linked from the PR's description. Without one, ") + app
            + QStringLiteral(" opens with the prompt filled in for you to send. Needs the claude CLI, signed in "
                             "with claude auth login.");
    }
    }
    // Reached only with a value outside the cases above, since each of those returns.
    return {};
}

GeneralSettings::GeneralSettings(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumWidth(520);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(20, 20, 20, 20);
    // The top alignment keeps a label level with the start of a tall field, such as the list of
    // repositories.
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_agent = new QComboBox(this);
    // The items stand in the order of EnumCases, and the activated handler below uses the item's
    // index in that same array. Sorting or inserting items here would make it pick the wrong
    // agent. The raw value stored with each item is what refreshAgent() searches for.
    for (Harness harness : EnumCases<Harness>::all)
        m_agent->addItem(Harnesses::name(harness), rawValue(harness));
    m_agent->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_agentCaption = ToneLabel::caption(QString(), this);
    form->addRow(QStringLiteral("Coding agent:"), withCaption(m_agent, m_agentCaption, this));
    addDivider(form, this);

    auto *choices = new QWidget(this);
    auto *choiceLayout = new QVBoxLayout(choices);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    m_destinations = new QButtonGroup(this);
    // The enum value serves as the button's id, both to find the button later and to turn a click
    // back into a destination. It must not be -1, for which the group would assign an id of its
    // own. The buttons get no text here because their titles depend on the agent; refreshAgent()
    // fills them in.
    for (CommentDestination destination : EnumCases<CommentDestination>::all) {
        auto *button = new QRadioButton(choices);
        m_destinations->addButton(button, int(destination));
        choiceLayout->addWidget(button);
    }
    m_destinationCaption = ToneLabel::caption(QString(), this);
    form->addRow(QStringLiteral("Send review comments to:"), withCaption(choices, m_destinationCaption, this));
    addDivider(form, this);

    m_repositories = new RepoFilterEditor(model, this);
    form->addRow(QStringLiteral("Repositories:"), m_repositories);
    addDivider(form, this);

    m_linear = new LinearSettings(model, this);
    form->addRow(QStringLiteral("Linear:"), m_linear);

    // activated and idClicked report the user's choices and not changes made in code, so the
    // refresh methods can set the controls without writing the value back.
    connect(m_agent, &QComboBox::activated, this,
        [this](int index) { m_model->setHarness(EnumCases<Harness>::all[size_t(index)]); });
    connect(m_destinations, &QButtonGroup::idClicked, this,
        [this](int id) { m_model->settings()->setCommentDestination(CommentDestination(id)); });
    connect(model, &AppModel::harnessChanged, this, &GeneralSettings::refreshAgent);
    connect(model->settings(), &AppSettings::commentDestinationChanged, this, &GeneralSettings::refreshDestination);
    // The editor connected to this signal in its constructor, so its rows are rebuilt before a
    // refresh starts from here.
    connect(model->settings(), &AppSettings::reposChanged, this, &GeneralSettings::reposChanged);
    m_repos = model->settings()->repos();
    // Fills the captions and button titles left empty above, and through refreshDestination()
    // checks the stored choice.
    refreshAgent();
}

void GeneralSettings::refreshAgent()
{
    const Harness harness = m_model->harness();
    // If no item carries the value, findData gives -1 and the picker shows no selection.
    m_agent->setCurrentIndex(m_agent->findData(rawValue(harness)));
    m_agentCaption->setText(agentCaption(harness));
    for (CommentDestination destination : EnumCases<CommentDestination>::all)
        m_destinations->button(int(destination))->setText(CommentDestinations::title(destination, harness));
    m_destinationCaption->setText(QStringLiteral("Comments sent to ") + Harnesses::name(harness)
        + QStringLiteral(" are not posted on GitHub. Replies to existing GitHub threads "
                         "always post on GitHub."));
    refreshDestination();
}

void GeneralSettings::refreshDestination()
{
    // The group is exclusive by default, so checking this button unchecks the one before.
    m_destinations->button(int(m_model->settings()->commentDestination()))->setChecked(true);
}

void GeneralSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The value the tab appears with starts nothing.
    m_repos = m_model->settings()->repos();
}

void GeneralSettings::reposChanged()
{
    const QString repos = m_model->settings()->repos();
    // A signal that brings the same text again ends here and loads nothing.
    if (repos == m_repos)
        return;
    // Stored before the visibility test, so a change made while the tab is hidden counts as seen
    // and does not start a refresh later.
    m_repos = repos;
    if (isVisible())
        m_model->refresh();
}
