#pragma once

#include "checks.h"
#include "date.h"
#include "jsonreader.h"
#include "reviewenums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A reviewer's latest review: login and GitHub's review state as received.
struct Review
{
    QString author;
    QString state;

    QJsonObject toJson() const;
    static Review fromJson(const JsonReader &json);

    bool operator==(const Review &) const = default;
};

// One open pull request as the dashboard lists it; identified by GitHub's node id.
struct PullRequest
{
    QString id;
    qint64 number = 0;
    QString title;
    QUrl url;
    QString repo; // owner login "/" repository name
    QString author;
    bool isDraft = false;
    Date updatedAt;
    qint64 additions = 0;
    qint64 deletions = 0;
    qint64 changedFiles = 0;
    QString body;
    QString baseRef;
    QString headRef;
    QString headSha;
    Mergeable mergeable = Mergeable::unknown;
    MergeState mergeState = MergeState::unknown;
    ReviewDecision reviewDecision = ReviewDecision::none;
    QStringList requestedReviewers; // logins, and teams as "org/slug"
    QList<Review> latestReviews;
    CheckSummary checks;
    QStringList labels;
    QList<MergeMethod> mergeMethods;
    std::optional<MergeMethod> defaultMergeMethod;

    bool hasConflicts() const { return mergeable == Mergeable::conflicting || mergeState == MergeState::dirty; }
    QString owner() const;
    QString name() const;
    QString shortRepo() const { return name(); }
    // The first Amp thread link in the description.
    std::optional<QUrl> ampThreadURL() const;
    // The sidebar's search filter: every whitespace-separated piece of the query is found,
    // ignoring case and diacritics, in the title, "#number", the head branch, a label or
    // one of the extra texts.
    bool matches(QStringView query, const QStringList &extra = {}) const;
    // The parts of `matches`, for a caller that keeps the folded texts: the title, "#number",
    // the head branch and the labels folded; the query's pieces folded; whether every piece is
    // in one of the texts or the extra ones.
    QStringList foldedSearchTexts() const;
    static QStringList foldedPieces(QStringView query);
    static bool allFound(const QStringList &pieces, const QStringList &texts, const QStringList &extra = {});

    QJsonObject toJson() const;
    static PullRequest fromJson(const JsonReader &json);

    bool operator==(const PullRequest &) const = default;
};
