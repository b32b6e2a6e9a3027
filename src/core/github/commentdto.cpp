/*
 * Reads a review comment in two steps: decode lifts the fields out of the JSON as they are, and
 * model turns them into the program's own types and fills the gaps.
 */
#include "commentdto.h"

#include "githubdate.h"

CommentDTO CommentDTO::decode(const JsonReader &json)
{
    CommentDTO comment;
    comment.id = json.integer(u"id");
    comment.path = json.string(u"path");
    comment.line = json.optionalInteger(u"line");
    comment.startLine = json.optionalInteger(u"start_line");
    comment.side = json.optionalString(u"side");
    comment.body = json.string(u"body");
    if (const auto user = json.optionalChild(u"user"))
        comment.userLogin = user->string(u"login");
    comment.createdAt = json.string(u"created_at");
    comment.inReplyToId = json.optionalInteger(u"in_reply_to_id");
    comment.htmlUrl = json.optionalString(u"html_url");
    return comment;
}

ReviewComment CommentDTO::model() const
{
    ReviewComment comment;
    comment.id = id;
    comment.path = path;
    comment.line = line;
    comment.startLine = startLine;
    // An absent side compares unequal to "LEFT" and so becomes the right side.
    comment.side = side == u"LEFT" ? DiffSide::left : DiffSide::right;
    comment.body = body;
    comment.author = userLogin.value_or(QStringLiteral("ghost"));
    // A bad date does not lose the comment, but mapping the same data twice can then give two
    // different times.
    comment.createdAt = parseGitHubDate(createdAt).value_or(Date::now());
    comment.inReplyTo = inReplyToId;
    comment.url = htmlUrl ? parseWebUrl(*htmlUrl) : std::nullopt;
    return comment;
}
