#pragma once

#include <QtGlobal>

#include <vector>

// The tops of a list of rows (0 at the top of the first, the total height after the last) as
// prefix sums of their heights. A later change of one row's height is kept aside as a shift of
// the rows below it, so that it costs no pass over a million rows; the shifts are folded into
// the sums when many have gathered.
class RowTops
{
public:
    // Sums the heights of `count` rows.
    template<typename Height>
    void assign(size_t count, Height &&height)
    {
        m_shifts.clear();
        m_tops.resize(count + 1);
        m_tops.shrink_to_fit();
        qint64 top = 0;
        for (size_t r = 0; r < count; ++r) {
            m_tops[r] = top;
            top += height(r);
        }
        m_tops[count] = top;
    }

    bool isEmpty() const { return m_tops.empty(); }
    size_t rowCount() const { return m_tops.empty() ? 0 : m_tops.size() - 1; }
    // The top of a row; of rowCount() for the total height.
    qint64 top(size_t row) const { return m_tops[row] + shiftAt(row); }
    qint64 height(size_t row) const { return top(row + 1) - top(row); }
    qint64 total() const { return m_tops.empty() ? 0 : top(m_tops.size() - 1); }
    // The row at y, or -1 outside the rows.
    int rowAt(qint64 y) const;
    // Gives one row a new height: the rows below it move.
    void setHeight(size_t row, qint64 height);

    // At most this many shifts are kept aside.
    static constexpr size_t shiftLimit = 1024;

private:
    struct Shift
    {
        size_t from = 0; // the first row moved
        qint64 total = 0; // the sum of this shift and all shifts of earlier rows
    };

    qint64 shiftAt(size_t row) const;
    void fold();

    std::vector<qint64> m_tops;
    std::vector<Shift> m_shifts; // by row
};
