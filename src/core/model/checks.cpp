/*
 * Converts check runs and their summary to and from JSON, and picks out runs by state. The two
 * directions share key names, so a renamed key has to change in both.
 */
#include "checks.h"

QJsonObject CheckRun::toJson() const
{
    QJsonObject json { { QStringLiteral("name"), name }, { QStringLiteral("state"), rawValue(state) } };
    // A run without a link omits the key altogether, which fits the optional read in fromJson().
    if (url)
        json.insert(u"url", JsonWriter::url(*url));
    return json;
}

CheckRun CheckRun::fromJson(const JsonReader &json)
{
    // The values are matched to members by position, so their order has to follow the declaration
    // of CheckRun.
    return CheckRun { json.string(u"name"), json.enumeration<CheckState>(u"state"), json.optionalUrl(u"url") };
}

QList<CheckRun> CheckSummary::failing() const
{
    QList<CheckRun> out;
    for (const CheckRun &run : runs) {
        if (run.state == CheckState::failure)
            out.append(run);
    }
    return out;
}

qint64 CheckSummary::pendingCount() const
{
    return std::count_if(
        runs.begin(), runs.end(), [](const CheckRun &run) { return run.state == CheckState::pending; });
}

QJsonObject CheckSummary::toJson() const
{
    return QJsonObject { { QStringLiteral("state"), rawValue(state) },
        { QStringLiteral("runs"), JsonWriter::array(runs, [](const CheckRun &run) { return run.toJson(); }) } };
}

CheckSummary CheckSummary::fromJson(const JsonReader &json)
{
    return CheckSummary { json.enumeration<CheckState>(u"state"), json.list<CheckRun>(u"runs", &CheckRun::fromJson) };
}
