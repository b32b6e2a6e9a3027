#pragma once

#include "reviewergroup.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class AppModel;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ReviewerGroupForm;

// The Reviewers tab: the list of reviewer groups with add and delete buttons on the left, the
// selected group's form on the right. Every edit goes straight into the model's list.
class ReviewerGroupsSettings : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewerGroupsSettings(AppModel *model, QWidget *parent = nullptr);

    // "Reviewers n" for the smallest n that no group is named, exactly.
    static QString nextFreeName(const QList<ReviewerGroup> &groups);

    const std::optional<QUuid> &selection() const { return m_selection; }
    void select(std::optional<QUuid> id);
    // Adds a group with the next free name and selects it.
    void add();
    // Deletes the selected group and selects the one that took its place.
    void remove();

    QListWidget *list() const { return m_list; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }
    // The form on show, or null while the placeholder shows.
    ReviewerGroupForm *form() const { return m_form; }
    // The placeholder's title while no group's form shows.
    QLabel *placeholderTitle() const { return m_placeholderTitle; }
    QPushButton *placeholderAddButton() const { return m_placeholderAdd; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeLeftColumn();
    QWidget *makePlaceholder();
    void rebuildList();
    // Marks the selected group in the list.
    void showSelection();
    void refreshDetail();

    AppModel *m_model;
    std::optional<QUuid> m_selection;
    QListWidget *m_list;
    QToolButton *m_add;
    QToolButton *m_remove;
    QStackedWidget *m_detail;
    QWidget *m_placeholderPage;
    QLabel *m_placeholderTitle;
    QPushButton *m_placeholderAdd;
    ReviewerGroupForm *m_form = nullptr;
    bool m_listing = false;
};
