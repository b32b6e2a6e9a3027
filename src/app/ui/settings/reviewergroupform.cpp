/*
 * Shows one reviewer group in a scrolling form and passes edits to the model's list of groups. An
 * edit goes through edit(), which finds the group by its id in a fresh copy of the list, changes
 * one field and hands the list back. The model's change signal leads to follow(), which looks the
 * group up again and lets display() set the controls. The id is thus the tie between form and
 * model, and a group's position in the list does not matter.
 */
#include "reviewergroupform.h"

#include "appmodel.h"
#include "entrylist.h"
#include "tonelabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// "acme/core" is taken for a team and gets the symbol of several people; a plain login gets that
// of one.
QString reviewerSymbol(const QString &entry)
{
    return entry.contains(u'/') ? QStringLiteral("person.3") : QStringLiteral("person.crop.circle");
}

QString repoSymbol(const QString &entry)
{
    return entry.contains(u'/') ? QStringLiteral("book.closed") : QStringLiteral("building.2");
}

// The box gets a vertical layout, which the constructor relies on when it casts the layout of the
// first section.
QGroupBox *section(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(6);
    return box;
}

}

ReviewerGroupForm::ReviewerGroupForm(AppModel *model, ReviewerGroup group, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_group(std::move(group))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(12);

    QGroupBox *general = section(QString(), content);
    // The row's layout joins the box before it gets its row, so the label it makes has a parent.
    auto *nameRow = new QFormLayout;
    // layout() returns the base class, which has no addLayout(), hence the cast to the type
    // section() created.
    static_cast<QVBoxLayout *>(general->layout())->addLayout(nameRow);
    m_name = new QLineEdit(general);
    nameRow->addRow(QStringLiteral("Name"), m_name);
    m_autoRequest = new QCheckBox(QStringLiteral("Request automatically"), general);
    general->layout()->addWidget(m_autoRequest);
    general->layout()->addWidget(ToneLabel::caption(
        QStringLiteral("Asks this group on your PRs in its repositories once they're ready for review and nobody has "
                       "been asked. Once per PR."),
        general));
    layout->addWidget(general);

    QGroupBox *reviewers = section(QStringLiteral("Reviewers"), content);
    m_reviewers = new EntryList(QStringLiteral("Add a login, or org/team"), &reviewerSymbol, reviewers);
    reviewers->layout()->addWidget(m_reviewers);
    layout->addWidget(reviewers);

    QGroupBox *repos = section(QStringLiteral("Repositories"), content);
    m_repos = new EntryList(QStringLiteral("Add owner/repo, or an organization"), &repoSymbol, repos);
    repos->layout()->addWidget(m_repos);
    m_reposFooter = ToneLabel::caption(QString(), repos);
    repos->layout()->addWidget(m_reposFooter);
    layout->addWidget(repos);
    // Takes up the spare height, so the sections stay together at the top of a tall window.
    layout->addStretch(1);
    // The content is handed over once its layout is in place; a scroll area may not show a widget
    // that gets its layout later.
    scroll->setWidget(content);

    // textEdited and clicked report what the user does and not setText() or setChecked(), so
    // display() can set these controls without starting another edit. The inner functions may
    // capture by reference because edit() calls them before it returns.
    connect(m_name, &QLineEdit::textEdited, this,
        [this](const QString &name) { edit([&](ReviewerGroup &group) { group.name = name; }); });
    connect(m_autoRequest, &QCheckBox::clicked, this,
        [this](bool on) { edit([&](ReviewerGroup &group) { group.autoRequest = on; }); });
    connect(m_reviewers, &EntryList::edited, this,
        [this](const QStringList &items) { edit([&](ReviewerGroup &group) { group.reviewers = items; }); });
    connect(m_repos, &EntryList::edited, this,
        [this](const QStringList &items) { edit([&](ReviewerGroup &group) { group.repos = items; }); });
    connect(model, &AppModel::reviewerGroupsChanged, this, &ReviewerGroupForm::follow);
    // The first display uses the group passed in, without looking it up in the model.
    display(m_group);
}

void ReviewerGroupForm::edit(const std::function<void(ReviewerGroup &)> &change)
{
    // Works on a copy of the whole list, so the other groups go back as they were.
    QList<ReviewerGroup> groups = m_model->reviewerGroups();
    const auto found = std::find_if(
        groups.begin(), groups.end(), [&](const ReviewerGroup &group) { return group.id == m_group.id; });
    // The group can have been removed while the form was still open; the list is then not written
    // at all.
    if (found == groups.end())
        return;
    change(*found);
    m_model->setReviewerGroups(std::move(groups));
}

void ReviewerGroupForm::follow()
{
    // If no group has the id, the loop ends without a call and the controls keep their contents.
    for (const ReviewerGroup &group : m_model->reviewerGroups()) {
        if (group.id == m_group.id)
            return display(group);
    }
}

void ReviewerGroupForm::display(const ReviewerGroup &group)
{
    // The constructor passes m_group itself, so this can be an assignment to itself, which changes
    // nothing.
    m_group = group;
    // Typing in the name field can come back here through the model. Setting the same text again
    // would move the cursor to the end and drop the undo history, so someone typing in the middle
    // of a name would lose their place.
    if (m_name->text() != group.name)
        m_name->setText(group.name);
    m_autoRequest->setChecked(group.autoRequest);
    m_reviewers->setItems(group.reviewers);
    m_repos->setItems(group.repos);
    // An empty list means no restriction, so the footer has to change with the entries.
    m_reposFooter->setText(group.repos.isEmpty()
            ? QStringLiteral("Applies to every repository.")
            : QStringLiteral("Applies only to these repositories and organizations."));
}
