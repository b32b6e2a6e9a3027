#pragma once

#include <QStringList>
#include <QWidget>

class AddRow;
class AppModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The repository filter (the settings' `repos`): one row per entry with its remove button, "All
// repositories" while there is none, a field to add one, a menu of the repositories of the
// loaded pull requests not listed yet, and the hint. Every change rewrites the whole filter
// text at once; the editor follows the stored text and the dashboard live.
class RepoFilterEditor : public QWidget
{
    Q_OBJECT

public:
    explicit RepoFilterEditor(AppModel *model, QWidget *parent = nullptr);

    // The filter's entries as stored now.
    QStringList entries() const;
    // The repositories the suggestion menu offers: those of the loaded pull requests that are
    // not listed, in ascending order.
    QStringList suggestions() const;
    // Adds the field's text, trimmed of spaces and tabs, unless it is blank.
    void add();
    // Adds a suggested repository at the end.
    void addSuggestion(const QString &repo);
    void remove(const QString &entry);

    AddRow *addRow() const { return m_addRow; }
    QPushButton *suggestionButton() const { return m_suggestionButton; }

private:
    void write(const QStringList &entries);
    void rebuild();
    void rebuildSuggestions();

    AppModel *m_model;
    QVBoxLayout *m_rows;
    QLabel *m_allRepositories;
    AddRow *m_addRow;
    QPushButton *m_suggestionButton;
};
