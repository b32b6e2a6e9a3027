#pragma once

#include "checks.h"
#include "jsonreader.h"

#include <QList>
#include <QString>

#include <optional>

// One entry of a status-check rollup: a check run fills the first four fields, a commit
// status context the last three.
struct ContextDTO
{
    std::optional<QString> name;
    std::optional<QString> status;
    std::optional<QString> conclusion;
    std::optional<QString> detailsUrl;
    std::optional<QString> context;
    std::optional<QString> state;
    std::optional<QString> targetUrl;

    static ContextDTO decode(const JsonReader &json);
};

// GitHub's status-check rollup of a commit: the overall state and the contexts asked for.
struct RollupDTO
{
    std::optional<QString> state;
    QList<ContextDTO> contexts;

    static RollupDTO decode(const JsonReader &json);
};

// Turns a rollup into the system's check summary.
namespace CheckRollup {

// The state of one context from a check run's status and conclusion or a status context's
// state; a present `state` decides alone.
CheckState state(const std::optional<QString> &status, const std::optional<QString> &conclusion,
    const std::optional<QString> &state);

// One run per distinct name (the worst state wins, the first seen on a tie), in order of
// first appearance; the overall state is the worst run's, or the rollup's own without runs.
CheckSummary summary(const std::optional<RollupDTO> &rollup);

}
