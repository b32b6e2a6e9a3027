#pragma once

#include <QString>
#include <QWidget>

#include "harness.h"

class AppModel;
class LinearSettings;
class QButtonGroup;
class QComboBox;
class RepoFilterEditor;
class ToneLabel;

// The General tab: the coding agent, where review comments go, the repository filter and the
// Linear settings. Every change is written at once; the tab follows the model and the stored
// settings live, and every change of the repository filter while it is shown starts a refresh.
class GeneralSettings : public QWidget
{
    Q_OBJECT

public:
    // The tab's width in the settings window.
    static constexpr int tabWidth = 520;

    explicit GeneralSettings(AppModel *model, QWidget *parent = nullptr);

    // The caption under the agent picker.
    static QString agentCaption(Harness harness);

    QComboBox *agentPicker() const { return m_agent; }
    QButtonGroup *destinations() const { return m_destinations; }
    ToneLabel *agentCaptionLabel() const { return m_agentCaption; }
    ToneLabel *destinationCaptionLabel() const { return m_destinationCaption; }
    RepoFilterEditor *repositories() const { return m_repositories; }
    LinearSettings *linear() const { return m_linear; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshAgent();
    void refreshDestination();
    void reposChanged();

    AppModel *m_model;
    QComboBox *m_agent;
    ToneLabel *m_agentCaption;
    QButtonGroup *m_destinations;
    ToneLabel *m_destinationCaption;
    RepoFilterEditor *m_repositories;
    LinearSettings *m_linear;
    // The filter text last seen, so that only a real change starts a refresh.
    QString m_repos;
};
