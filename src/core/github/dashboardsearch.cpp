/*
 * Loads the two lists of a dashboard, the user's own pull requests and those that await their
 * review, through GitHub's search. dashboard() starts both searches before it awaits either, so
 * they overlap, and cancels the second when the first fails. search() fetches page after page,
 * passing one page's end cursor to the next request, while readPage turns a reply into pull
 * requests, the viewer's login and that cursor. Repeats are dropped once the last page is in.
 */
#include "dashboardsearch.h"

#include "graphqlnodes.h"
#include "prnode.h"
#include "text.h"

#include <QSet>

#include <exception>

namespace DashboardSearch {

namespace {

QString searchDocument()
{
    return QStringLiteral(
        "query Search($q: String!, $after: String) {\n"
        "  viewer { login }\n"
        "  search(query: $q, type: ISSUE, first: 50, after: $after) {\n"
        "    nodes { ...PR }\n"
        "    pageInfo { hasNextPage endCursor }\n"
        "  }\n"
        "}\n"
        "fragment PR on PullRequest {\n"
        "  id number title url isDraft updatedAt additions deletions changedFiles body\n"
        "  baseRefName headRefName headRefOid mergeable mergeStateStatus reviewDecision\n"
        "  repository { nameWithOwner mergeCommitAllowed squashMergeAllowed rebaseMergeAllowed "
        "viewerDefaultMergeMethod }\n"
        "  author { login }\n"
        "  reviewRequests(first: 20) { nodes { requestedReviewer {\n"
        "    ... on User { login } ... on Team { combinedSlug } ... on Bot { login } ... on Mannequin { login } } } }\n"
        "  latestReviews(first: 10) { nodes { author { login } state } }\n"
        "  labels(first: 20) { nodes { name } }\n"
        "  commits(last: 1) { nodes { commit { statusCheckRollup { state } } } }\n"
        "}");
}

// Both texts end in a space because the scope qualifiers are appended directly.
constexpr QLatin1StringView ownQualifiers("is:open is:pr author:@me archived:false sort:updated-desc ");
constexpr QLatin1StringView reviewQualifiers("is:open is:pr review-requested:@me archived:false sort:updated-desc ");

// One page of search hits, as far as a search reads it.
struct SearchPage
{
    std::optional<QString> viewer;
    QList<PullRequest> prs;
    std::optional<QString> nextCursor;
};

// The page's hits. GitHub writes null for the list, and for each hit, that the token may not see
// (an organisation that enforces single sign-on): a null list has no hits; a missing one fails.
QJsonArray searchNodes(const JsonReader &search)
{
    // For a missing key value() gives Undefined, for which isNull() is false, so that case goes on
    // to array() and fails there.
    if (search.object().value(u"nodes").isNull())
        return {};
    return search.array(u"nodes");
}

SearchPage readPage(const JsonReader &data)
{
    SearchPage page;
    page.viewer = LoginDTO::decode(data.child(u"viewer")).name();
    const JsonReader search = data.child(u"search");
    const QList<PRNode> nodes
        = GraphQLNodes::presentItems<PRNode>(searchNodes(search), QStringLiteral("search.nodes"), &PRNode::decode);
    for (const PRNode &node : nodes) {
        // A node without a model is left out of the page.
        if (auto pr = node.model())
            page.prs.append(std::move(*pr));
    }
    const JsonReader pageInfo = search.child(u"pageInfo");
    const bool hasNextPage = pageInfo.boolean(u"hasNextPage");
    const std::optional<QString> endCursor = pageInfo.optionalString(u"endCursor");
    // The cursor counts only when another page follows; an end cursor on the last page would
    // otherwise cost a further request. An empty nextCursor is what stops search().
    if (hasNextPage)
        page.nextCursor = endCursor;
    return page;
}

QList<PullRequest> withoutRepeats(QList<PullRequest> prs)
{
    QSet<QString> seen;
    seen.reserve(prs.size());
    // The first occurrence stays. Repeats can arise because results are sorted by update time: a
    // pull request may shift between two page requests and turn up on both pages.
    prs.removeIf([&seen](const PullRequest &pr) {
        if (seen.contains(pr.id))
            return true;
        seen.insert(pr.id);
        return false;
    });
    return prs;
}

}

QString scopeQualifiers(const QStringList &repos)
{
    QStringList qualifiers;
    for (const QString &entry : repos) {
        const QStringView trimmed = Text::trimmedSpacesAndTabs(entry);
        if (trimmed.isEmpty())
            continue;
        // "octo/app" becomes "repo:octo/app" and "octo" becomes "org:octo". Blank entries are
        // skipped above, and an empty list gives an empty scope, which leaves the search
        // unrestricted.
        qualifiers.append((trimmed.contains(u'/') ? u"repo:" : u"org:") + trimmed.toString());
    }
    return qualifiers.join(u' ');
}

QCoro::Task<Dashboard> dashboard(GitHubTransport github, QStringList repos)
{
    const QString scope = scopeQualifiers(repos);
    const Cancellation reviewCancellation;
    // The conversion to QString turns the concatenation into a real string, which the coroutine
    // takes by value and so keeps across its suspensions.
    auto ownSearch = search(github, QString(ownQualifiers + scope), dashboardPages);
    auto reviewSearch = search(github, QString(reviewQualifiers + scope), dashboardPages, reviewCancellation);

    SearchResult own;
    std::exception_ptr ownFailure;
    try {
        own = co_await std::move(ownSearch);
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is stored and the
        // cleanup happens after the block.
        ownFailure = std::current_exception();
    }
    if (ownFailure) {
        reviewCancellation.cancel();
        try {
            // Waits for the cancelled search to end before the first failure is passed on.
            co_await std::move(reviewSearch);
        } catch (...) {
            // The review search's own outcome no longer matters.
        }
        std::rethrow_exception(ownFailure);
    }
    // A failure here passes to the caller, and the own list already loaded is not returned.
    const SearchResult review = co_await std::move(reviewSearch);
    co_return Dashboard { own.viewer, own.prs, review.prs };
}

QCoro::Task<SearchResult> search(GitHubTransport github, QString query, int maxPages, Cancellation cancellation)
{
    SearchResult result;
    std::optional<QString> cursor;
    // Bounds the requests: at 50 hits a page, a maxPages of 3 reads at most 150. A maxPages of 0
    // sends nothing and returns an empty result.
    for (int page = 0; page < maxPages; ++page) {
        // Built anew for each page because the map is moved into the request. The first page has
        // no "after", which starts the search at the top.
        QMap<QString, QString> variables { { QStringLiteral("q"), query } };
        if (cursor)
            variables.insert(QStringLiteral("after"), *cursor);
        SearchPage read = co_await github.graphQL(searchDocument(), std::move(variables), &readPage, cancellation);
        // A later page without a viewer leaves the name from an earlier page in place.
        if (read.viewer)
            result.viewer = *read.viewer;
        result.prs.append(std::move(read.prs));
        cursor = read.nextCursor;
        if (!cursor)
            break;
    }
    result.prs = withoutRepeats(std::move(result.prs));
    co_return result;
}

}
