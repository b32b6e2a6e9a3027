#pragma once

#include "jsonreader.h"
#include "rawvalue.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

// The state of a head commit's checks. The order is that of the raw values and the greater
// state is the worse one, so the worst of several is their maximum.
enum class CheckState { none = 0, skipped = 1, success = 2, pending = 3, failure = 4 };

inline qint64 rawValue(CheckState state)
{
    return qint64(state);
}

template<>
struct EnumCases<CheckState>
{
    static constexpr std::array all { CheckState::none, CheckState::skipped, CheckState::success, CheckState::pending,
        CheckState::failure };
};

inline auto operator<=>(CheckState a, CheckState b)
{
    return int(a) <=> int(b);
}

// One named check with its state and the page of the run.
struct CheckRun
{
    QString name;
    CheckState state = CheckState::none;
    std::optional<QUrl> url;

    const QString &id() const { return name; }

    QJsonObject toJson() const;
    static CheckRun fromJson(const JsonReader &json);

    bool operator==(const CheckRun &) const = default;
};

// The overall state of the checks with the list of runs. The state is the producer's and is
// not derived from the runs.
struct CheckSummary
{
    CheckState state = CheckState::none;
    QList<CheckRun> runs;

    // The runs whose state is failure, in order.
    QList<CheckRun> failing() const;
    // How many runs are pending.
    qint64 pendingCount() const;

    QJsonObject toJson() const;
    static CheckSummary fromJson(const JsonReader &json);

    bool operator==(const CheckSummary &) const = default;
};
