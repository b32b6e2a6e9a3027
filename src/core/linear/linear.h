#pragma once

#include "pullrequest.h"

#include <QRegularExpression>
#include <QStringList>

// The Linear issue keys a pull request names. A key is a team key (a letter and up to nine
// letters or digits), a hyphen and the issue number, for instance ENG-42.
namespace Linear {

// The host of Linear's web origin, where issue links point.
inline constexpr char16_t webHost[] = u"linear.app";

// Each pattern is built once, on first use, and shared read-only; group 1 is the key.
// A key that begins the head branch or follows a slash, followed by the end, "-", "_" or "/".
const QRegularExpression &branchPattern();
// An upper-case key between word boundaries.
const QRegularExpression &titlePattern();
// A link "https://linear.app/<workspace>/issue/<key>".
const QRegularExpression &urlPattern();

// The keys in the head branch, the title and the description's issue links, in that order and
// in order of position, in upper case and without repeats.
QStringList identifiers(const PullRequest &pullRequest);

}
