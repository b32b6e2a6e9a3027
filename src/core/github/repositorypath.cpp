/*
 * Checks repository names before they enter a request path, so a path is built only from a valid
 * one.
 */
#include "repositorypath.h"

#include "error.h"
#include "pullrequest.h"

#include <QRegularExpression>

namespace RepositoryPath {

bool isValidFullName(QStringView fullName)
{
    // `\z` matches only at the very end, whereas `$` would also accept a trailing newline.
    static const QRegularExpression pattern(QStringLiteral("\\A([A-Za-z0-9._-]+)/([A-Za-z0-9._-]+)\\z"));
    const QRegularExpressionMatch match = pattern.match(fullName);
    if (!match.hasMatch())
        return false;
    // The pattern lets dots through, so "owner/.." must be refused here; "owner/a..b" remains
    // valid.
    for (int part = 1; part <= 2; ++part) {
        const QStringView text = match.capturedView(part);
        if (text == u"." || text == u"..")
            return false;
    }
    return true;
}

QString pullRequest(const PullRequest &pr, QStringView suffix)
{
    if (!isValidFullName(pr.repo))
        throw MessageError(u"\"" + pr.repo + u"\" is not a GitHub repository name.");
    return u"/repos/" + pr.repo + u"/pulls/" + QString::number(pr.number) + suffix;
}

}
