/*
 * Converts pull requests and their reviews to and from JSON, splits the repository name and
 * implements the search filter. Searching folds both the query and the searched texts, then does
 * plain substring tests; the steps are separate so that a caller can fold the texts once and reuse
 * them for many queries. Both JSON directions spell out their keys by hand and have to stay in
 * step.
 */
#include "pullrequest.h"

#include "amplinks.h"
#include "text.h"

QJsonObject Review::toJson() const
{
    return QJsonObject { { QStringLiteral("author"), author }, { QStringLiteral("state"), state } };
}

// The state is kept as a plain string, so a value unknown to this program is accepted, unlike the
// enumerations of a pull request.
Review Review::fromJson(const JsonReader &json)
{
    return Review { json.string(u"author"), json.string(u"state") };
}

namespace {

// "org/app" gives owner "org" and name "app". Without a slash there is one piece, which then
// serves as both; with no pieces both come back empty.
QStringList repoPieces(const QString &repo)
{
    return repo.split(u'/', Qt::SkipEmptyParts);
}

}

QString PullRequest::owner() const
{
    const QStringList pieces = repoPieces(repo);
    return pieces.isEmpty() ? QString() : pieces.first();
}

QString PullRequest::name() const
{
    const QStringList pieces = repoPieces(repo);
    return pieces.isEmpty() ? QString() : pieces.last();
}

std::optional<QUrl> PullRequest::ampThreadURL() const
{
    return Amp::threadURL(body);
}

bool PullRequest::matches(QStringView query, const QStringList &extra) const
{
    const QStringList pieces = foldedPieces(query);
    // allFound would also accept an empty list of pieces; returning early spares the folding.
    if (pieces.isEmpty())
        return true;
    QStringList folded;
    folded.reserve(extra.size());
    for (const QString &text : extra)
        folded << Text::folded(text);
    return allFound(pieces, foldedSearchTexts(), folded);
}

// The "#" lets a query choose its precision: "42" also finds number 142, while "#42" does not,
// though it still finds 420.
QStringList PullRequest::foldedSearchTexts() const
{
    QStringList searched;
    searched.reserve(3 + labels.size());
    searched << Text::folded(title) << Text::folded(QString(u"#" + QString::number(number))) << Text::folded(headRef);
    for (const QString &label : labels)
        searched << Text::folded(label);
    return searched;
}

// Each piece is folded on its own after the split, with the same folding as the searched texts;
// otherwise the comparison in allFound would miss matches.
QStringList PullRequest::foldedPieces(QStringView query)
{
    QStringList pieces = Text::splitAtWhitespace(query);
    for (QString &piece : pieces)
        piece = Text::folded(piece);
    return pieces;
}

// Expects folded input, because contains() here is case-sensitive. Pieces may be found in
// different texts: "login 42" matches a title containing "login" on number 42. A piece has to lie
// within one text, not across two.
bool PullRequest::allFound(const QStringList &pieces, const QStringList &texts, const QStringList &extra)
{
    const auto in = [](const QStringList &list, const QString &needle) {
        return std::any_of(list.cbegin(), list.cend(), [&](const QString &text) { return text.contains(needle); });
    };
    return std::all_of(
        pieces.cbegin(), pieces.cend(), [&](const QString &piece) { return in(texts, piece) || in(extra, piece); });
}

QJsonObject PullRequest::toJson() const
{
    QJsonArray methods;
    for (MergeMethod method : mergeMethods)
        methods.append(rawValue(method));
    QJsonObject json {
        { QStringLiteral("id"), id },
        { QStringLiteral("number"), number },
        { QStringLiteral("title"), title },
        { QStringLiteral("url"), JsonWriter::url(url) },
        { QStringLiteral("repo"), repo },
        { QStringLiteral("author"), author },
        { QStringLiteral("isDraft"), isDraft },
        { QStringLiteral("updatedAt"), JsonWriter::date(updatedAt) },
        { QStringLiteral("additions"), additions },
        { QStringLiteral("deletions"), deletions },
        { QStringLiteral("changedFiles"), changedFiles },
        { QStringLiteral("body"), body },
        { QStringLiteral("baseRef"), baseRef },
        { QStringLiteral("headRef"), headRef },
        { QStringLiteral("headSha"), headSha },
        { QStringLiteral("mergeable"), rawValue(mergeable) },
        { QStringLiteral("mergeState"), rawValue(mergeState) },
        { QStringLiteral("reviewDecision"), rawValue(reviewDecision) },
        { QStringLiteral("requestedReviewers"), JsonWriter::strings(requestedReviewers) },
        { QStringLiteral("latestReviews"),
            JsonWriter::array(latestReviews, [](const Review &r) { return r.toJson(); }) },
        { QStringLiteral("checks"), checks.toJson() },
        { QStringLiteral("labels"), JsonWriter::strings(labels) },
        { QStringLiteral("mergeMethods"), methods },
    };
    // The key is left out when there is no default, and fromJson reads it as optional.
    if (defaultMergeMethod)
        json.insert(u"defaultMergeMethod", rawValue(*defaultMergeMethod));
    return json;
}

namespace {

// One bad element fails the whole read instead of being skipped, and the error names its place,
// such as "mergeMethods[1]" for the second.
QList<MergeMethod> readMergeMethods(const JsonReader &json)
{
    const QJsonArray items = json.array(u"mergeMethods");
    QList<MergeMethod> out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A non-string element becomes an absent method, so it meets the same failure as an
        // unknown name. The dereference further down relies on fail() not returning.
        const auto method = items.at(i).isString() ? fromRawValue<MergeMethod>(items.at(i).toString()) : std::nullopt;
        if (!method)
            json.fail(QString(u"mergeMethods[" + QString::number(i) + u']'), u"not a known merge method");
        out.append(*method);
    }
    return out;
}

}

// Nested values are left to their own readers: reviews to Review, checks to CheckSummary through a
// child reader. Apart from the default merge method, the fields are read with the non-optional
// accessors, so JSON saved before a field was added needs thought when this list grows.
PullRequest PullRequest::fromJson(const JsonReader &json)
{
    PullRequest pr;
    pr.id = json.string(u"id");
    pr.number = json.integer(u"number");
    pr.title = json.string(u"title");
    pr.url = json.url(u"url");
    pr.repo = json.string(u"repo");
    pr.author = json.string(u"author");
    pr.isDraft = json.boolean(u"isDraft");
    pr.updatedAt = json.date(u"updatedAt");
    pr.additions = json.integer(u"additions");
    pr.deletions = json.integer(u"deletions");
    pr.changedFiles = json.integer(u"changedFiles");
    pr.body = json.string(u"body");
    pr.baseRef = json.string(u"baseRef");
    pr.headRef = json.string(u"headRef");
    pr.headSha = json.string(u"headSha");
    pr.mergeable = json.enumeration<Mergeable>(u"mergeable");
    pr.mergeState = json.enumeration<MergeState>(u"mergeState");
    pr.reviewDecision = json.enumeration<ReviewDecision>(u"reviewDecision");
    pr.requestedReviewers = json.stringList(u"requestedReviewers");
    pr.latestReviews = json.list<Review>(u"latestReviews", &Review::fromJson);
    pr.checks = CheckSummary::fromJson(json.child(u"checks"));
    pr.labels = json.stringList(u"labels");
    pr.mergeMethods = readMergeMethods(json);
    pr.defaultMergeMethod = json.optionalEnumeration<MergeMethod>(u"defaultMergeMethod");
    return pr;
}
