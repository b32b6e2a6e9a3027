/*
 * Turns a hunk's line pairs into runs once and answers each later question about that hunk by
 * binary search. partner() fetches the runs through runs(), which looks them up by hunk id alone,
 * so a kept id is answered from its old runs until it is dropped or clear() is called. m_runs,
 * m_order and m_runCount describe the same set and must change together.
 */
#include "linepartners.h"

#include <algorithm>

std::vector<LinePartners::Run> LinePartners::runsOf(const DiffHunk &hunk)
{
    std::vector<Run> runs;
    for (const LinePair &pair : hunk.pairedLines()) {
        // A pair extends the last run only if it follows on both sides: (5,9), (6,10), (8,11) give
        // {5,9,2} and {8,11,1}, as 5 + 2 is not 8.
        if (!runs.empty() && runs.back().deletion + runs.back().count == pair.deletion
            && runs.back().addition + runs.back().count == pair.addition)
            ++runs.back().count;
        else
            runs.push_back({ qint32(pair.deletion), qint32(pair.addition), 1 });
    }
    runs.shrink_to_fit();
    return runs;
}

const std::vector<LinePartners::Run> &LinePartners::runs(qint32 hunkID, const DiffHunk &hunk)
{
    const auto found = m_runs.constFind(hunkID);
    if (found != m_runs.constEnd())
        return *found;
    std::vector<Run> made = runsOf(hunk);
    // Room is made before the insertion, so the new hunk is never dropped itself; one with more
    // runs than the limit empties the cache and is still kept.
    while (!m_order.empty() && (m_runCount + made.size() > runLimit || m_runs.size() >= hunkLimit)) {
        m_runCount -= m_runs.take(m_order.front()).size();
        m_order.pop_front();
    }
    m_runCount += made.size();
    m_order.push_back(hunkID);
    return *m_runs.insert(hunkID, std::move(made));
}

std::optional<int> LinePartners::partner(qint32 hunkID, const DiffHunk &hunk, int line)
{
    const std::vector<Run> &kept = runs(hunkID, hunk);
    // Runs follow each other in the hunk: both their removed and their added lines ascend.
    const auto find = [&](auto start, auto other) -> std::optional<int> {
        const auto after = std::upper_bound(
            kept.begin(), kept.end(), line, [&](int value, const Run &run) { return value < start(run); });
        if (after == kept.begin())
            return std::nullopt;
        const Run &run = *std::prev(after);
        if (line >= start(run) + run.count)
            return std::nullopt;
        return other(run) + (line - start(run));
    };
    const auto deletion = [](const Run &run) { return run.deletion; };
    const auto addition = [](const Run &run) { return run.addition; };
    if (const std::optional<int> added = find(deletion, addition))
        return added;
    return find(addition, deletion);
}

void LinePartners::clear()
{
    m_runs.clear();
    m_order.clear();
    m_runCount = 0;
}
