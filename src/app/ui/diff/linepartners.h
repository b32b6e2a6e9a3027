#pragma once

#include "diffhunk.h"

#include <QHash>

#include <deque>
#include <optional>
#include <vector>

// The line each removed or added line of a hunk is compared with, for the hunks drawn lately.
// A hunk's pairs are kept as runs (a run of removed lines paired one to one with a run of added
// lines: twelve bytes however long), made when a line of the hunk is first asked about; past a
// bound on the runs kept, the hunks asked about first are dropped, one at a time.
class LinePartners
{
public:
    // The line paired with `line` of `hunk` (whose id is `hunkID`), if any.
    std::optional<int> partner(qint32 hunkID, const DiffHunk &hunk, int line);
    void clear();

    // How many runs and hunks are kept.
    size_t runCount() const { return m_runCount; }
    qsizetype hunkCount() const { return m_runs.size(); }

    // At most this many runs are kept, the runs of the hunk asked about last always.
    static constexpr size_t runLimit = 1 << 16;
    static constexpr qsizetype hunkLimit = 4096;

private:
    struct Run
    {
        qint32 deletion = 0; // the first removed line
        qint32 addition = 0; // the first added line, paired with it
        qint32 count = 0;
    };

    static std::vector<Run> runsOf(const DiffHunk &hunk);
    const std::vector<Run> &runs(qint32 hunkID, const DiffHunk &hunk);

    QHash<qint32, std::vector<Run>> m_runs;
    std::deque<qint32> m_order; // ids of m_runs, oldest first
    size_t m_runCount = 0;
};
