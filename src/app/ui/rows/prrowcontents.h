#pragma once

#include "prrowcontent.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class AppModel;

// The contents of a list's pull-request rows, kept from one build of the list to the next
// while a row shows the same pull request the same way: making a row's content is most of
// what a list of a thousand rows costs to build. What a row shows besides its pull request
// (the viewer, the agent, the Linear issues) forgets them all.
class PRRowContents : public QObject
{
    Q_OBJECT

public:
    explicit PRRowContents(AppModel *model, QObject *parent = nullptr);

    // The content of the row with `key` (unique in the list) for the pull request, its age told
    // at `now` (read once for a whole list).
    SharedPRRowContent get(
        const PullRequest &pr, const PRRowOptions &options, const QString &key, Date now = Date::now());
    // Counts the times the kept contents were forgotten, so that a list can tell that its
    // rows would show something else now.
    int generation() const { return m_generation; }

private:
    void forget();
    // Room for a row of each of the dashboard's pull requests at once, rather than a hash grown
    // row by row.
    void makeRoom();

    QPointer<AppModel> m_model;
    QHash<QString, SharedPRRowContent> m_contents;
    QString m_viewer;
    int m_generation = 0;
};
