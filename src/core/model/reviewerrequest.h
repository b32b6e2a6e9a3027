#pragma once

#include <QStringList>

struct PullRequest;

// The user logins and team slugs of one reviewer request.
struct ReviewerRequest
{
    QStringList users;
    QStringList teams; // slugs, without the organisation

    bool isEmpty() const { return users.isEmpty() && teams.isEmpty(); }

    // Cleans entries as typed ("@login", "org/team"): drops blanks, repeats, the author,
    // those already requested and teams of another organisation than the repository's owner.
    static ReviewerRequest make(const QStringList &entries, const PullRequest &pr);

    // The entries `make` leaves out because they name a team that cannot be asked on `pr`
    // (of another organisation than the repository's owner, or without a slug), cleaned as
    // `make` cleans them, in their order.
    static QStringList foreignTeams(const QStringList &entries, const PullRequest &pr);

    bool operator==(const ReviewerRequest &) const = default;
};
