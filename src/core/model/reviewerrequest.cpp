#include "reviewerrequest.h"

#include "pullrequest.h"
#include "text.h"

#include <QSet>

namespace {

QStringView trimmedAts(QStringView text)
{
    while (text.startsWith(u'@'))
        text = text.mid(1);
    while (text.endsWith(u'@'))
        text.chop(1);
    return text;
}

}

ReviewerRequest ReviewerRequest::make(const QStringList &entries, const PullRequest &pr)
{
    ReviewerRequest request;
    if (entries.isEmpty())
        return request;
    QSet<QString> present;
    for (const QString &reviewer : pr.requestedReviewers)
        present.insert(Text::lowercased(reviewer));
    present.insert(Text::lowercased(pr.author));
    const QString owner = pr.owner();

    for (const QString &entry : entries) {
        const QStringView cleaned = trimmedAts(Text::trimmedSpacesAndTabs(entry));
        if (cleaned.isEmpty())
            continue;
        const QString key = Text::lowercased(cleaned);
        if (present.contains(key))
            continue;
        present.insert(key);
        const qsizetype slash = cleaned.indexOf(u'/');
        if (slash < 0) {
            request.users.append(cleaned.toString());
            continue;
        }
        const QStringView organisation = cleaned.left(slash);
        const QStringView slug = cleaned.mid(slash + 1);
        if (!slug.isEmpty() && organisation.compare(owner, Qt::CaseInsensitive) == 0)
            request.teams.append(slug.toString());
    }
    return request;
}
