#pragma once

#include "date.h"
#include "pullrequest.h"
#include "statusinfo.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AppModel;

// How a pull-request row is placed: the sidebar's full rows or the dashboard panel's compact
// ones, with or without the author, with the position inside a stack ("2/3").
struct PRRowOptions
{
    bool compact = false;
    bool showAuthor = false;
    std::optional<QString> position;

    bool operator==(const PRRowOptions &) const = default;
};

// Everything a pull-request row shows, derived once from the model so that painting and hit
// testing read plain values.
struct PRRowContent
{
    PullRequest pr;
    PRRowOptions options;
    // The user's own conflicting pull request: the row offers the fix button.
    bool fixable = false;
    // The Linear priority pill (when an urgent or high issue is linked), then the status pills.
    QList<StatusInfo> pills;
    // "Fix with Amp" and its tooltip, for the chosen agent.
    QString fixTitle;
    QString fixToolTip;
    // The relative time of the last update.
    QString updated;

    static PRRowContent make(
        const AppModel &model, const PullRequest &pr, PRRowOptions options, Date now = Date::now());

    bool operator==(const PRRowContent &) const = default;
};

// A pull-request row's content as lists keep it: made once and shared by the list's item, the
// kept contents and the measured heights rather than copied into each (a list of a thousand
// rows holds a thousand). Empty for rows without one; equal when the contents are.
class SharedPRRowContent
{
public:
    SharedPRRowContent() = default;
    explicit SharedPRRowContent(PRRowContent content)
        : m_content(std::make_shared<const PRRowContent>(std::move(content)))
    { }

    const PRRowContent &operator*() const { return *m_content; }
    const PRRowContent *operator->() const { return m_content.get(); }
    explicit operator bool() const { return bool(m_content); }

    bool operator==(const SharedPRRowContent &other) const
    {
        return m_content == other.m_content || (m_content && other.m_content && *m_content == *other.m_content);
    }

private:
    std::shared_ptr<const PRRowContent> m_content;
};

namespace PRRows {

// Whether the pull request is the viewer's own and has merge conflicts.
bool isFixable(const AppModel &model, const PullRequest &pr);
// The pill of the first urgent or high-priority Linear issue the pull request names.
std::optional<StatusInfo> linearPill(const AppModel &model, const PullRequest &pr);

}
