/*
 * Turns GitHub's GraphQL description of a pull request into the program's own record in two steps.
 * Decoding copies the JSON into optional fields and keeps absent values apart from empty ones;
 * `model()` then refuses a node that lacks its essentials and fills the other gaps with defaults.
 * The helpers above them serve one step or the other, so a query that asks for few fields can
 * decode a node and read it directly without building a model.
 */
#include "prnode.h"

#include "githubdate.h"
#include "graphqlnodes.h"

namespace {

// The update time of a node that has none: 0001-01-01 00:00:00 UTC, before any real update.
constexpr Date distantPast { -63114076800.0 };

// The name is read as a required string, unlike the other fields, because request paths are built
// from it.
PRNode::Repo decodeRepo(const JsonReader &json)
{
    return PRNode::Repo { json.string(u"nameWithOwner"), json.optionalBoolean(u"mergeCommitAllowed"),
        json.optionalBoolean(u"squashMergeAllowed"), json.optionalBoolean(u"rebaseMergeAllowed"),
        json.optionalString(u"viewerDefaultMergeMethod") };
}

std::optional<LoginDTO> optionalLogin(const JsonReader &json, QStringView key)
{
    if (const auto child = json.optionalChild(key))
        return LoginDTO::decode(*child);
    return std::nullopt;
}

// A commit without a rollup gives an empty entry instead of being dropped, so the last entry still
// stands for the last commit.
std::optional<RollupDTO> commitRollup(const JsonReader &item)
{
    if (const auto rollup = item.child(u"commit").optionalChild(u"statusCheckRollup"))
        return RollupDTO::decode(*rollup);
    return std::nullopt;
}

// Requests without a reviewer, or whose reviewer has neither login nor slug, are dropped, so the
// result can be shorter than `requests`.
QStringList reviewerNames(const QList<std::optional<LoginDTO>> &requests)
{
    QStringList names;
    for (const auto &reviewer : requests) {
        if (const auto name = reviewer ? reviewer->name() : std::nullopt)
            names.append(*name);
    }
    return names;
}

// Every review is kept, unlike a nameless reviewer request: one without an author name is listed
// under "ghost", the login GitHub shows for deleted accounts.
QList<Review> reviews(const QList<PRNode::ReviewDTO> &latest)
{
    QList<Review> out;
    out.reserve(latest.size());
    for (const PRNode::ReviewDTO &review : latest) {
        const auto author = review.author ? review.author->name() : std::nullopt;
        out.append(Review { author.value_or(QStringLiteral("ghost")), review.state.value_or(QString()) });
    }
    return out;
}

// Absent text and text that matches no value of E both come out empty, so the caller chooses one
// fallback for the two cases.
template<class E>
std::optional<E> known(const std::optional<QString> &text)
{
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

}

LoginDTO LoginDTO::decode(const JsonReader &json)
{
    return LoginDTO { json.optionalString(u"login"), json.optionalString(u"combinedSlug") };
}

// An absent flag counts as allowed because a query may not have asked for it. With merge false,
// squash absent and rebase true, the result is squash, then rebase.
QList<MergeMethod> PRNode::Repo::mergeMethods() const
{
    QList<MergeMethod> methods;
    if (mergeCommitAllowed.value_or(true))
        methods.append(MergeMethod::merge);
    if (squashMergeAllowed.value_or(true))
        methods.append(MergeMethod::squash);
    if (rebaseMergeAllowed.value_or(true))
        methods.append(MergeMethod::rebase);
    return methods;
}

PRNode PRNode::decode(const JsonReader &json)
{
    PRNode node;
    node.id = json.optionalString(u"id");
    node.number = json.optionalInteger(u"number");
    node.title = json.optionalString(u"title");
    node.url = json.optionalString(u"url");
    node.isDraft = json.optionalBoolean(u"isDraft");
    node.updatedAt = json.optionalString(u"updatedAt");
    node.additions = json.optionalInteger(u"additions");
    node.deletions = json.optionalInteger(u"deletions");
    node.changedFiles = json.optionalInteger(u"changedFiles");
    node.body = json.optionalString(u"body");
    node.bodyHTML = json.optionalString(u"bodyHTML");
    node.baseRefName = json.optionalString(u"baseRefName");
    node.headRefName = json.optionalString(u"headRefName");
    node.headRefOid = json.optionalString(u"headRefOid");
    node.mergeable = json.optionalString(u"mergeable");
    node.mergeStateStatus = json.optionalString(u"mergeStateStatus");
    node.reviewDecision = json.optionalString(u"reviewDecision");
    if (const auto repository = json.optionalChild(u"repository"))
        node.repository = decodeRepo(*repository);
    node.author = optionalLogin(json, u"author");
    // The element type is itself optional: an item without a requested reviewer stays in the list
    // as an empty entry until `reviewerNames` drops it.
    node.reviewRequests = GraphQLNodes::connection<std::optional<LoginDTO>>(
        json, u"reviewRequests", [](const JsonReader &item) { return optionalLogin(item, u"requestedReviewer"); });
    node.latestReviews = GraphQLNodes::connection<ReviewDTO>(json, u"latestReviews", [](const JsonReader &item) {
        return ReviewDTO { optionalLogin(item, u"author"), item.optionalString(u"state") };
    });
    node.commits = GraphQLNodes::connection<std::optional<RollupDTO>>(json, u"commits", &commitRollup);
    node.labels = GraphQLNodes::connection<QString>(
        json, u"labels", [](const JsonReader &item) { return item.string(u"name"); });
    return node;
}

// The emptiness check must come first, since `last()` may not be called on an empty list. No
// commits and a last commit without a rollup give the same empty result.
std::optional<RollupDTO> PRNode::lastRollup() const
{
    return commits.isEmpty() ? std::nullopt : commits.last();
}

// `bodyHTML` is not carried over; a caller that needs it reads it from the node.
std::optional<PullRequest> PRNode::model() const
{
    // These checks guard the dereferences below, so a new required field must be tested here
    // before it is used.
    if (!id || !number || !url)
        return std::nullopt;
    const auto link = parseWebUrl(*url);
    if (!link || !repository)
        return std::nullopt;

    PullRequest pr;
    pr.id = *id;
    pr.number = *number;
    pr.title = title.value_or(QString());
    pr.url = *link;
    pr.repo = repository->nameWithOwner;
    // Covers both a missing author and an author with neither login nor slug.
    pr.author = (author ? author->name() : std::nullopt).value_or(QStringLiteral("ghost"));
    pr.isDraft = isDraft.value_or(false);
    // A missing date and one that cannot be parsed end alike, which places the pull request before
    // any with a real update time.
    pr.updatedAt = (updatedAt ? parseGitHubDate(*updatedAt) : std::nullopt).value_or(distantPast);
    pr.additions = additions.value_or(0);
    pr.deletions = deletions.value_or(0);
    pr.changedFiles = changedFiles.value_or(0);
    pr.body = body.value_or(QString());
    pr.baseRef = baseRefName.value_or(QString());
    pr.headRef = headRefName.value_or(QString());
    pr.headSha = headRefOid.value_or(QString());
    pr.mergeable = known<Mergeable>(mergeable).value_or(Mergeable::unknown);
    pr.mergeState = known<MergeState>(mergeStateStatus).value_or(MergeState::unknown);
    pr.reviewDecision = known<ReviewDecision>(reviewDecision).value_or(ReviewDecision::none);
    pr.requestedReviewers = reviewerNames(reviewRequests);
    pr.latestReviews = reviews(latestReviews);
    pr.checks = CheckRollup::summary(lastRollup());
    pr.labels = labels;
    pr.mergeMethods = repository->mergeMethods();
    // Unlike the enums above, this takes no fallback: an absent or unknown method stays empty.
    pr.defaultMergeMethod = known<MergeMethod>(repository->viewerDefaultMergeMethod);
    return pr;
}
