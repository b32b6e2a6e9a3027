#pragma once

#include "checkrollup.h"
#include "jsonreader.h"
#include "pullrequest.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The name of an actor in a GraphQL reply: a user, bot or mannequin fills `login`, a team its
// combined slug ("org/slug").
struct LoginDTO
{
    std::optional<QString> login;
    std::optional<QString> combinedSlug;

    // The login, else the combined slug.
    std::optional<QString> name() const { return login ? login : combinedSlug; }

    static LoginDTO decode(const JsonReader &json);
};

// GitHub's GraphQL description of one pull request. Every field is optional, since a query
// asks only for what it needs; null items of the connections are left out when decoding.
struct PRNode
{
    struct Repo
    {
        QString nameWithOwner;
        std::optional<bool> mergeCommitAllowed;
        std::optional<bool> squashMergeAllowed;
        std::optional<bool> rebaseMergeAllowed;
        std::optional<QString> viewerDefaultMergeMethod;

        // The methods whose flag is true or absent, in the order merge, squash, rebase.
        QList<MergeMethod> mergeMethods() const;
    };

    struct ReviewDTO
    {
        std::optional<LoginDTO> author;
        std::optional<QString> state;
    };

    std::optional<QString> id;
    std::optional<qint64> number;
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<bool> isDraft;
    std::optional<QString> updatedAt;
    std::optional<qint64> additions;
    std::optional<qint64> deletions;
    std::optional<qint64> changedFiles;
    std::optional<QString> body;
    std::optional<QString> bodyHTML;
    std::optional<QString> baseRefName;
    std::optional<QString> headRefName;
    std::optional<QString> headRefOid;
    std::optional<QString> mergeable;
    std::optional<QString> mergeStateStatus;
    std::optional<QString> reviewDecision;
    std::optional<Repo> repository;
    std::optional<LoginDTO> author;
    QList<std::optional<LoginDTO>> reviewRequests; // each item's requested reviewer
    QList<ReviewDTO> latestReviews;
    QList<std::optional<RollupDTO>> commits; // each commit's status-check rollup
    QStringList labels;

    static PRNode decode(const JsonReader &json);

    // The rollup of the last commit, if it has one.
    std::optional<RollupDTO> lastRollup() const;

    // The pull request, or nothing for a node without id, number, web link or repository.
    // Absent fields and texts outside GitHub's known names take fixed defaults.
    std::optional<PullRequest> model() const;
};
