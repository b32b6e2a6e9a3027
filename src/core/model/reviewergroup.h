#pragma once

#include "jsonreader.h"
#include "pullrequest.h"
#include "reviewerrequest.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

// A named set of reviewers for some repositories (or all), optionally requested
// automatically on the user's own pull requests.
struct ReviewerGroup
{
    QUuid id;
    QString name;
    QStringList reviewers; // logins with or without "@", or "org/team-slug"
    QStringList repos; // "owner/name" or "owner"; none (or only blanks) covers every repository
    bool autoRequest = false;

    // A new group with a fresh random id.
    static ReviewerGroup make(QString name, QStringList reviewers, QStringList repos, bool autoRequest);

    // Whether the group applies to the pull request's repository.
    bool covers(const PullRequest &pr) const;

    struct AutoRequest
    {
        PullRequest pr;
        ReviewerRequest request;
        bool operator==(const AutoRequest &) const = default;
    };
    // Which of the user's own pull requests get automatic requests, and from whom, in the
    // order of `mine`. Drafts, pull requests with any request or review, and ids in `done`
    // are skipped.
    static QList<AutoRequest> autoRequests(
        const QList<ReviewerGroup> &groups, const QList<PullRequest> &mine, const QSet<QString> &done);

    QJsonObject toJson() const;
    static ReviewerGroup fromJson(const JsonReader &json);
    static QByteArray encodeList(const QList<ReviewerGroup> &groups);
    // Throws DecodingError when any element fails.
    static QList<ReviewerGroup> decodeList(QByteArrayView json);

    bool operator==(const ReviewerGroup &) const = default;
};
