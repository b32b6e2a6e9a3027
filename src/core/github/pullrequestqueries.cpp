/*
 * Looks up single details of a pull request by its node id. Both lookups send their own small
 * document through `node` and read the reply as a PRNode, in which the fields not asked for are
 * simply absent.
 */
#include "pullrequestqueries.h"

#include "prnode.h"

namespace PullRequestQueries {

namespace {

// One commit is enough because `lastRollup` reads only the last. `__typename` tells the two kinds
// of context apart, as their fields differ.
QString checksDocument()
{
    return QStringLiteral(
        "query Checks($id: ID!) { node(id: $id) { ... on PullRequest {\n"
        "  commits(last: 1) { nodes { commit { statusCheckRollup { state contexts(first: 100) { nodes {\n"
        "    __typename\n"
        "    ... on CheckRun { name status conclusion detailsUrl }\n"
        "    ... on StatusContext { context state targetUrl } } } } } } }\n"
        "} } }");
}

QString bodyDocument()
{
    return QStringLiteral("query Body($id: ID!) { node(id: $id) { ... on PullRequest { bodyHTML } } }");
}

// GitHub answers null for an id it cannot resolve for the viewer, which becomes an empty result
// here.
std::optional<PRNode> replyNode(const JsonReader &data)
{
    const auto node = data.optionalChild(u"node");
    return node ? std::optional<PRNode>(PRNode::decode(*node)) : std::nullopt;
}

// The reply's node, if GitHub gave one.
QCoro::Task<std::optional<PRNode>> node(GitHubTransport github, QString document, QString id)
{
    QMap<QString, QString> variables { { QStringLiteral("id"), id } };
    co_return co_await github.graphQL(std::move(document), std::move(variables), &replyNode);
}

}

QCoro::Task<CheckSummary> checks(GitHubTransport github, PullRequest pr)
{
    const std::optional<PRNode> found = co_await node(github, checksDocument(), pr.id);
    // A missing node and a commit without checks reach `summary` as the same empty rollup.
    co_return CheckRollup::summary(found ? found->lastRollup() : std::nullopt);
}

QCoro::Task<QString> descriptionHTML(GitHubTransport github, PullRequest pr)
{
    const std::optional<PRNode> found = co_await node(github, bodyDocument(), pr.id);
    co_return found ? found->bodyHTML.value_or(QString()) : QString();
}

}
