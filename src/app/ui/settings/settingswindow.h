#pragma once

#include <QWidget>

class AppModel;
class GeneralSettings;
class QTabWidget;
class ReviewerGroupsSettings;

// The settings window: the "General" and "Reviewers" tabs. Every change takes effect at once;
// there is no Save or Cancel (only the Linear key has a Save step of its own). One window per
// application: opening it again raises the open one.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(AppModel *model, QWidget *parent = nullptr);

    // Shows the window, or brings the open one to the front.
    void showAndRaise();

    QTabWidget *tabs() const { return m_tabs; }
    GeneralSettings *general() const { return m_general; }
    ReviewerGroupsSettings *reviewers() const { return m_reviewers; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sizes the window to the current tab, within the screen.
    void fitToTab();
    // The free area of the screen the window opens on.
    QRect availableArea() const;
    void placeOnScreen();

    QTabWidget *m_tabs;
    GeneralSettings *m_general;
    ReviewerGroupsSettings *m_reviewers;
};
