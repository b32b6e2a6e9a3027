#pragma once

#include <QString>

struct PullRequest;

// Request paths that name a repository. A full name goes into a path only when it is
// "owner/name" written in GitHub's characters (letters, digits, "-", "_", ".") with neither
// part "." or "..": anything else would change what the path addresses.
namespace RepositoryPath {

bool isValidFullName(QStringView fullName);

// "/repos/" + repository + "/pulls/" + number + suffix. Throws MessageError for a repository
// name that is not valid, before anything is sent.
QString pullRequest(const PullRequest &pr, QStringView suffix = {});

}
