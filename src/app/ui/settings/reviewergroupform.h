#pragma once

#include "reviewergroup.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class AppModel;
class EntryList;
class QCheckBox;
class QLineEdit;
class ToneLabel;

// The form of one reviewer group: name, automatic requests, reviewers and repositories. Every
// change goes into the model's list at once, applied to the group as the model holds it at
// that moment (so an edit never writes back an older copy of the group, and an edit of a
// group the model has dropped meanwhile is dropped too). The form follows the model's changes.
class ReviewerGroupForm : public QWidget
{
    Q_OBJECT

public:
    ReviewerGroupForm(AppModel *model, ReviewerGroup group, QWidget *parent = nullptr);

    QUuid groupID() const { return m_group.id; }
    // The group as the form shows it.
    const ReviewerGroup &group() const { return m_group; }

    QLineEdit *nameField() const { return m_name; }
    QCheckBox *autoRequestBox() const { return m_autoRequest; }
    EntryList *reviewers() const { return m_reviewers; }
    EntryList *repositories() const { return m_repos; }
    ToneLabel *repositoriesFooter() const { return m_reposFooter; }

private:
    // Applies a change to the model's group with this form's id; dropped when it is gone.
    void edit(const std::function<void(ReviewerGroup &)> &change);
    // Shows the model's copy of the group, or keeps the last one once the model has none.
    void follow();
    void display(const ReviewerGroup &group);

    AppModel *m_model;
    ReviewerGroup m_group;
    QLineEdit *m_name;
    QCheckBox *m_autoRequest;
    EntryList *m_reviewers;
    EntryList *m_repos;
    ToneLabel *m_reposFooter;
};
