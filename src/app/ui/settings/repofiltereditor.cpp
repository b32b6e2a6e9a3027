/*
 * Edits the repository filter without keeping a list of its own: the text in the settings is the
 * one source, parsed again whenever the entries are needed. Adding and removing build a new list
 * and pass it to write(), and the rows change when the settings report the new text and rebuild()
 * runs. The suggestions depend on the loaded pull requests as well as on the entries, so they are
 * refilled after either changes.
 */
#include "repofiltereditor.h"

#include "appmodel.h"
#include "discard.h"
#include "entryrow.h"
#include "palette.h"
#include "repofilter.h"
#include "text.h"
#include "tonelabel.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "acme/app" gets the symbol of a repository, "acme" that of an organization.
QString entrySymbol(const QString &entry)
{
    return entry.contains(u'/') ? QStringLiteral("book.closed") : QStringLiteral("building.2");
}

}

RepoFilterEditor::RepoFilterEditor(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_allRepositories = new ToneLabel(QStringLiteral("All repositories"), &Palette::secondary, this);
    layout->addWidget(m_allRepositories);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    layout->addLayout(m_rows);
    m_addRow = new AddRow(QStringLiteral("Repository"), QStringLiteral("owner/repo, or an organization"), this);
    connect(m_addRow, &AddRow::submitted, this, &RepoFilterEditor::add);
    layout->addWidget(m_addRow);
    // A push button keeps room for its menu arrow beside the text.
    m_suggestionButton = new QPushButton(QStringLiteral("Add from your PRs"), this);
    m_suggestionButton->setObjectName(QStringLiteral("suggestions"));
    m_suggestionButton->setAutoDefault(false);
    // The menu stays for the button's lifetime; rebuildSuggestions() empties and refills it.
    m_suggestionButton->setMenu(new QMenu(m_suggestionButton));
    layout->addWidget(m_suggestionButton, 0, Qt::AlignLeft);
    layout->addWidget(ToneLabel::caption(
        QStringLiteral("Leave empty to show PRs from every repository your GitHub token can see."), this));

    connect(model->settings(), &AppSettings::reposChanged, this, &RepoFilterEditor::rebuild);
    connect(model, &AppModel::dashboardChanged, this, &RepoFilterEditor::rebuildSuggestions);
    // Fills the rows and the menu for the first time, so it has to follow the creation of all the
    // widgets it uses.
    rebuild();
}

QStringList RepoFilterEditor::entries() const
{
    return RepoFilter::parse(m_model->settings()->repos());
}

QStringList RepoFilterEditor::suggestions() const
{
    const QStringList listed = entries();
    QStringList repos;
    for (const QList<PullRequest> *list : m_model->prLists()) {
        for (const PullRequest &pr : *list) {
            // The second test keeps a repository with several pull requests from appearing twice.
            // Whole strings are compared, case included, so a listed "acme" does not keep
            // "acme/app" out of the menu.
            if (!listed.contains(pr.repo) && !repos.contains(pr.repo))
                repos.append(pr.repo);
        }
    }
    std::sort(repos.begin(), repos.end());
    return repos;
}

void RepoFilterEditor::add()
{
    const QString entry = Text::trimmedSpacesAndTabs(m_addRow->field()->text()).toString();
    if (entry.isEmpty())
        return;
    const QStringList listed = entries();
    // An entry already listed is not written again, but the field is emptied either way.
    if (!listed.contains(entry))
        write(listed + QStringList { entry });
    m_addRow->field()->setText(QString());
}

void RepoFilterEditor::addSuggestion(const QString &repo)
{
    // There is no test for duplicates here; suggestions() has already left out what is listed.
    write(entries() + QStringList { repo });
}

void RepoFilterEditor::remove(const QString &entry)
{
    QStringList listed = entries();
    // Equal entries go together, so one click also removes repeated copies.
    listed.removeAll(entry);
    // This must stay the last step: the write can lead to a rebuild that discards the row whose
    // callback holds `entry`, so the reference is not used afterwards.
    write(listed);
}

void RepoFilterEditor::write(const QStringList &entries)
{
    // The filter is stored with one entry to a line, so "acme" and "acme/app" become two lines. An
    // empty list gives an empty text.
    m_model->settings()->setRepos(entries.join(u'\n'));
}

void RepoFilterEditor::rebuild()
{
    Discard::layoutItems(m_rows);
    const QStringList listed = entries();
    m_allRepositories->setVisible(listed.isEmpty());
    for (const QString &entry : listed) {
        // The callback keeps its own copy of the entry, because `listed` ends with this method
        // while the row lives on.
        m_rows->addWidget(new EntryRow(
            entrySymbol(entry), entry, QStringLiteral("Remove"), [this, entry] { remove(entry); }, this));
    }
    // An entry just added has to leave the menu, and one just removed may return to it.
    rebuildSuggestions();
}

void RepoFilterEditor::rebuildSuggestions()
{
    QMenu *menu = m_suggestionButton->menu();
    menu->clear();
    const QStringList repos = suggestions();
    for (const QString &repo : repos) {
        // Menu texts treat "&" as a mnemonic marker; the repository is shown as it is.
        QAction *action = menu->addAction(QString(repo).replace(u'&', QStringLiteral("&&")));
        connect(action, &QAction::triggered, this, [this, repo] { addSuggestion(repo); });
    }
    // With nothing to offer, the button is hidden rather than opening an empty menu.
    m_suggestionButton->setVisible(!repos.isEmpty());
}
