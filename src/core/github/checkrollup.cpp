/*
 * Reduces a commit's check contexts to one overall state and a list of named runs. The decoders
 * lift the optional fields out of the JSON; summary() turns a context into a run, keeps one run
 * per name and takes the worst state among them. Its comparisons with < rely on CheckState listing
 * worse states later, so reordering those enumerators changes the results.
 */
#include "checkrollup.h"

#include "graphqlnodes.h"

#include <QHash>

#include <algorithm>

ContextDTO ContextDTO::decode(const JsonReader &json)
{
    return ContextDTO { json.optionalString(u"name"), json.optionalString(u"status"),
        json.optionalString(u"conclusion"), json.optionalString(u"detailsUrl"), json.optionalString(u"context"),
        json.optionalString(u"state"), json.optionalString(u"targetUrl") };
}

RollupDTO RollupDTO::decode(const JsonReader &json)
{
    return RollupDTO { json.optionalString(u"state"),
        GraphQLNodes::connection<ContextDTO>(json, u"contexts", &ContextDTO::decode) };
}

namespace CheckRollup {

namespace {

CheckState ofStatusState(const QString &state)
{
    if (state == u"SUCCESS")
        return CheckState::success;
    if (state == u"FAILURE" || state == u"ERROR")
        return CheckState::failure;
    // Any other state, known or new, counts as still running.
    return CheckState::pending;
}

CheckState ofConclusion(const std::optional<QString> &conclusion)
{
    if (!conclusion)
        return CheckState::skipped;
    if (*conclusion == u"SUCCESS")
        return CheckState::success;
    static const QStringList failures { QStringLiteral("FAILURE"), QStringLiteral("TIMED_OUT"),
        QStringLiteral("STARTUP_FAILURE"), QStringLiteral("ACTION_REQUIRED") };
    // A conclusion outside the list, such as NEUTRAL, neither passes nor fails the commit.
    return failures.contains(*conclusion) ? CheckState::failure : CheckState::skipped;
}

CheckRun run(const ContextDTO &context)
{
    // The link is the check run's when it has one, else the status context's; a link that
    // is not an absolute web link is dropped, without falling back to the other.
    const std::optional<QString> &link = context.detailsUrl ? context.detailsUrl : context.targetUrl;
    // The name falls back to the status context's, then to "check"; contexts with neither thus
    // share one run.
    return CheckRun { context.name.value_or(context.context.value_or(QStringLiteral("check"))),
        state(context.status, context.conclusion, context.state), link ? parseWebUrl(*link) : std::nullopt };
}

}

CheckState state(
    const std::optional<QString> &status, const std::optional<QString> &conclusion, const std::optional<QString> &state)
{
    if (state)
        return ofStatusState(*state);
    // The conclusion is not looked at before the run is COMPLETED, so IN_PROGRESS is pending.
    if (!status || *status != u"COMPLETED")
        return CheckState::pending;
    return ofConclusion(conclusion);
}

CheckSummary summary(const std::optional<RollupDTO> &rollup)
{
    if (!rollup)
        return {};
    QList<CheckRun> runs;
    QHash<QString, qsizetype> indexByName;
    for (const ContextDTO &context : rollup->contexts) {
        CheckRun next = run(context);
        const auto known = indexByName.constFind(next.name);
        if (known == indexByName.constEnd()) {
            indexByName.insert(next.name, runs.size());
            runs.append(std::move(next));
        } else if (runs[*known].state < next.state) {
            // Replacing in place keeps the first position and the stored index valid. Build
            // success, lint success, build failure gives build failure, then lint success, and
            // failure overall.
            runs[*known] = std::move(next);
        }
    }
    if (runs.isEmpty())
        return CheckSummary { rollup->state ? ofStatusState(*rollup->state) : CheckState::none, {} };
    const auto worst = std::max_element(
        runs.cbegin(), runs.cend(), [](const CheckRun &a, const CheckRun &b) { return a.state < b.state; });
    // worst points into runs, so its state is taken before the list is moved away.
    const CheckState overall = worst->state;
    return CheckSummary { overall, std::move(runs) };
}

}
