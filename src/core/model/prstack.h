#pragma once

#include "pullrequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A tree of dependent pull requests of one repository (a pull request based on another's
// head branch stands under it), flattened depth-first. Never empty.
struct PRStack
{
    struct Entry
    {
        PullRequest pr;
        qint64 depth = 0; // a first child keeps its parent's depth, later children go one deeper
        qint64 position = 1; // 1-based place in the stack

        const QString &id() const { return pr.id; }
        bool operator==(const Entry &) const = default;
    };

    QList<Entry> entries;

    const QString &id() const { return entries.first().pr.id; }
    const PullRequest &root() const { return entries.first().pr; }
    bool isStack() const { return entries.size() > 1; }
    // The common prefix of the head branches, or the first pull request's title.
    QString title() const;
    // The first Amp artifact link in the entries' descriptions.
    std::optional<QUrl> ampArtifactURL() const;
    // The ids of the stack's pull requests, in entry order.
    QStringList ids() const;

    // The number of pull requests in the stacks (a stack of three counts 3).
    static qsizetype pullRequestCount(const QList<PRStack> &stacks);
    // Groups pull requests into stacks, newest stack first.
    static QList<PRStack> build(const QList<PullRequest> &prs);
    // The shared part of branch names that makes a title, such as "user/login" of
    // "user/login-1" and "user/login-2"; absent when there is no meaningful one.
    static std::optional<QString> commonBranchPrefix(const QStringList &branches);

    bool operator==(const PRStack &) const = default;
};
