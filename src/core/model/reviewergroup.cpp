/*
 * Decides which reviewer groups apply to a pull request, collects automatic requests from them and
 * converts groups to and from JSON. autoRequests() joins the entries of each matching group and
 * leaves cleaning and merging to ReviewerRequest::make(). fromJson() reads the keys that toJson()
 * writes, so the two must change together.
 */
#include "reviewergroup.h"

#include "text.h"

ReviewerGroup ReviewerGroup::make(QString name, QStringList reviewers, QStringList repos, bool autoRequest)
{
    return ReviewerGroup { QUuid::createUuid(), std::move(name), std::move(reviewers), std::move(repos), autoRequest };
}

bool ReviewerGroup::covers(const PullRequest &pr) const
{
    bool anyPattern = false;
    const QString owner = pr.owner();
    for (const QString &entry : repos) {
        const QStringView pattern = Text::trimmedSpacesAndTabs(entry);
        if (pattern.isEmpty())
            continue;
        anyPattern = true;
        // A pattern with a slash is compared with the whole repository name, one without it with
        // the owner alone: for "acme/app", "ACME" and "Acme/App" match but "app" does not.
        const QString &target = pattern.contains(u'/') ? pr.repo : owner;
        if (pattern.compare(target, Qt::CaseInsensitive) == 0)
            return true;
    }
    // Reaching this point with a real pattern means that none matched.
    return !anyPattern;
}

QList<ReviewerGroup::AutoRequest> ReviewerGroup::autoRequests(
    const QList<ReviewerGroup> &groups, const QList<PullRequest> &mine, const QSet<QString> &done)
{
    QList<AutoRequest> out;
    for (const PullRequest &pr : mine) {
        if (pr.isDraft || !pr.requestedReviewers.isEmpty() || !pr.latestReviews.isEmpty() || done.contains(pr.id))
            continue;
        // Groups may overlap: the joined list can name a reviewer twice, and make() drops the
        // repeat.
        QStringList entries;
        for (const ReviewerGroup &group : groups) {
            if (group.autoRequest && group.covers(pr))
                entries += group.reviewers;
        }
        ReviewerRequest request = ReviewerRequest::make(entries, pr);
        // Empty when no group matched, but also when the entries held only the author or teams of
        // another organisation.
        if (!request.isEmpty())
            out.append(AutoRequest { pr, std::move(request) });
    }
    return out;
}

QJsonObject ReviewerGroup::toJson() const
{
    return QJsonObject {
        { QStringLiteral("id"), JsonWriter::uuid(id) },
        { QStringLiteral("name"), name },
        { QStringLiteral("reviewers"), JsonWriter::strings(reviewers) },
        { QStringLiteral("repos"), JsonWriter::strings(repos) },
        { QStringLiteral("autoRequest"), autoRequest },
    };
}

ReviewerGroup ReviewerGroup::fromJson(const JsonReader &json)
{
    return ReviewerGroup { json.uuid(u"id"), json.string(u"name"), json.stringList(u"reviewers"),
        json.stringList(u"repos"), json.boolean(u"autoRequest") };
}

QByteArray ReviewerGroup::encodeList(const QList<ReviewerGroup> &groups)
{
    return JsonWriter::compact(JsonWriter::array(groups, [](const ReviewerGroup &g) { return g.toJson(); }));
}

QList<ReviewerGroup> ReviewerGroup::decodeList(QByteArrayView json)
{
    return JsonReader::readList<ReviewerGroup>(JsonReader::parseArray(json), {}, &ReviewerGroup::fromJson);
}
