/*
 * Answers which row lies at a height and changes single heights without rewriting the sums each
 * time. A top is its stored sum plus shiftAt(), setHeight() adds to the shifts, and fold() works
 * them into the sums once there are more than shiftLimit.
 */
#include "rowtops.h"

#include <algorithm>

qint64 RowTops::shiftAt(size_t row) const
{
    if (m_shifts.empty() || row < m_shifts.front().from)
        return 0;
    // Totals are cumulative, so the last shift starting at or before the row holds the whole
    // correction.
    const auto after
        = std::upper_bound(m_shifts.begin(), m_shifts.end(), row, [](size_t r, const Shift &s) { return r < s.from; });
    return std::prev(after)->total;
}

int RowTops::rowAt(qint64 y) const
{
    if (m_tops.empty() || y < 0 || y >= total())
        return -1;
    // The last row whose top is at or above y: tops ascend.
    size_t low = 0;
    // The extra last entry is the total height, so top(low) <= y < top(high) holds from the start
    // and after every step.
    size_t high = m_tops.size() - 1; // top(high) > y
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (top(middle) <= y)
            low = middle;
        else
            high = middle;
    }
    return int(low);
}

void RowTops::setHeight(size_t row, qint64 height)
{
    const qint64 delta = height - this->height(row);
    if (delta == 0)
        return;
    // The row's own top stays. Growing row 2 by 10 gives the shift {3, 10}; growing row 5 by 5
    // then adds {6, 15}.
    const size_t from = row + 1;
    auto at
        = std::lower_bound(m_shifts.begin(), m_shifts.end(), from, [](const Shift &s, size_t r) { return s.from < r; });
    if (at == m_shifts.end() || at->from != from) {
        const qint64 before = at == m_shifts.begin() ? 0 : std::prev(at)->total;
        // A new shift starts from the total before it, and the loop below then adds the change to
        // it and to all later ones.
        at = m_shifts.insert(at, Shift { from, before });
    }
    for (auto s = at; s != m_shifts.end(); ++s)
        s->total += delta;
    if (m_shifts.size() > shiftLimit)
        fold();
}

void RowTops::fold()
{
    // Each shift covers the rows up to the next one's start, the last one also the total height
    // entry.
    for (size_t i = 0; i < m_shifts.size(); ++i) {
        const size_t end = i + 1 < m_shifts.size() ? m_shifts[i + 1].from : m_tops.size();
        for (size_t r = m_shifts[i].from; r < end; ++r)
            m_tops[r] += m_shifts[i].total;
    }
    m_shifts.clear();
}
