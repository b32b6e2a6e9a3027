#pragma once

#include "jsonreader.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>

// One Linear issue as the lookup returns it; read from Linear's JSON and kept in memory only.
struct LinearIssue
{
    // The issue's workflow state.
    struct State
    {
        QString name;
        QString type;

        static State fromJson(const JsonReader &json);

        bool operator==(const State &) const = default;
    };

    QString identifier; // the issue key as Linear writes it
    QString title;
    QUrl url; // an absolute http or https link
    qint64 priority = 0; // Linear's priority number
    QString priorityLabel;
    State state;

    // Priority 1 (urgent) or 2 (high).
    bool isHighPriority() const { return priority == 1 || priority == 2; }

    // Every field is required. The link must be an absolute http or https link; the priority
    // is a number, truncated toward zero, that fits a 64-bit integer.
    static LinearIssue fromJson(const JsonReader &json);

    bool operator==(const LinearIssue &) const = default;
};

inline size_t qHash(const LinearIssue::State &state, size_t seed = 0)
{
    return qHashMulti(seed, state.name, state.type);
}

inline size_t qHash(const LinearIssue &issue, size_t seed = 0)
{
    return qHashMulti(seed, issue.identifier, issue.title, issue.url, issue.priority, issue.priorityLabel, issue.state);
}
