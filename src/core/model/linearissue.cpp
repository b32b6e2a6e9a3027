/*
 * Reads a Linear issue from JSON, with helpers that add range and link checks to the plain
 * readers.
 */
#include "linearissue.h"

namespace {

// 2^63: the range of a signed 64-bit integer is [-2^63, 2^63).
constexpr double integerLimit = 9223372036854775808.0;

qint64 truncatedInteger(const JsonReader &json, QStringView key)
{
    const double number = json.number(key);
    // Written as a negation so that NaN, which fails both comparisons, is rejected too. The check
    // must precede the cast, which is undefined for a value out of range.
    if (!(number >= -integerLimit && number < integerLimit))
        json.fail(key, u"the number does not fit a 64-bit integer");
    // 2.9 becomes 2.
    return qint64(number);
}

QUrl webUrl(const JsonReader &json, QStringView key)
{
    auto url = parseWebUrl(json.string(key));
    // The dereference below relies on fail() not returning.
    if (!url)
        json.fail(key, u"not an http or https link");
    return *url;
}

}

LinearIssue::State LinearIssue::State::fromJson(const JsonReader &json)
{
    return State { json.string(u"name"), json.string(u"type") };
}

LinearIssue LinearIssue::fromJson(const JsonReader &json)
{
    LinearIssue issue;
    issue.identifier = json.string(u"identifier");
    issue.title = json.string(u"title");
    issue.url = webUrl(json, u"url");
    issue.priority = truncatedInteger(json, u"priority");
    issue.priorityLabel = json.string(u"priorityLabel");
    issue.state = State::fromJson(json.child(u"state"));
    return issue;
}
