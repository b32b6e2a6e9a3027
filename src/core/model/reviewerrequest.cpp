/*
 * Sorts typed reviewer entries into the logins and team slugs that one pull request can be given.
 * make() and foreignTeams() share cleaned() and askableSlug(), so both judge a team alike. Cleaned
 * entries are views into the caller's strings and are copied only when kept.
 */
#include "reviewerrequest.h"

#include "pullrequest.h"
#include "text.h"

#include <QSet>

#include <optional>

namespace {

// Strips every "@" at both ends: "@@ann@" gives "ann", and "@" alone gives an empty view, which
// make() skips.
QStringView trimmedAts(QStringView text)
{
    while (text.startsWith(u'@'))
        text = text.mid(1);
    while (text.endsWith(u'@'))
        text.chop(1);
    return text;
}

// The slug of a team entry ("org/slug") that can be asked on a repository of `owner`; none
// for another organisation or an empty slug.
std::optional<QStringView> askableSlug(QStringView team, const QString &owner)
{
    // Callers check for a slash first, since left() must not get the -1 of a missing one.
    const qsizetype slash = team.indexOf(u'/');
    const QStringView organisation = team.left(slash);
    const QStringView slug = team.mid(slash + 1);
    if (slug.isEmpty() || organisation.compare(owner, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return slug;
}

QStringView cleaned(const QString &entry)
{
    return trimmedAts(Text::trimmedSpacesAndTabs(entry));
}

}

QStringList ReviewerRequest::foreignTeams(const QStringList &entries, const PullRequest &pr)
{
    QStringList left;
    const QString owner = pr.owner();
    for (const QString &entry : entries) {
        const QStringView team = cleaned(entry);
        if (team.contains(u'/') && !askableSlug(team, owner))
            left.append(team.toString());
    }
    return left;
}

ReviewerRequest ReviewerRequest::make(const QStringList &entries, const PullRequest &pr)
{
    ReviewerRequest request;
    if (entries.isEmpty())
        return request;
    QSet<QString> present;
    for (const QString &reviewer : pr.requestedReviewers)
        present.insert(Text::lowercased(reviewer));
    // GitHub takes no review request for the author, who therefore counts as already present.
    present.insert(Text::lowercased(pr.author));
    const QString owner = pr.owner();

    for (const QString &entry : entries) {
        const QStringView reviewer = cleaned(entry);
        if (reviewer.isEmpty())
            continue;
        const QString key = Text::lowercased(reviewer);
        if (present.contains(key))
            continue;
        // Keys are lowercase, so "Ann" after "ann" is a repeat; the output keeps the spelling that
        // came first.
        present.insert(key);
        if (!reviewer.contains(u'/')) {
            request.users.append(reviewer.toString());
            continue;
        }
        if (const std::optional<QStringView> slug = askableSlug(reviewer, owner))
            request.teams.append(slug->toString());
    }
    return request;
}
