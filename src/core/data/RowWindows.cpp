/*
 * Holds a long result as windows of m_size rows that start at multiples of m_size, at most kKept
 * of them, most recently used first; row() brings a row's window to the front, reading it on a
 * miss, and rowsFrom() measures that front window.
 */
#include "RowWindows.h"

void RowWindows::reset(int windowRows)
{
    // A size of 0 or less becomes 1, so the modulo in row() never divides by zero.
    m_size = qMax(1, windowRows);
    m_windows.clear();
}

void RowWindows::putFirst(QList<QVariantList> rows, bool complete)
{
    m_windows.prepend(Window{0, std::move(rows), complete});
    while (m_windows.size() > kKept)
        m_windows.removeLast();
}

const QVariantList *RowWindows::row(qsizetype row, const Reader &read)
{
    // With 2048-row windows, row 5000 lies in the window starting at 4096.
    const qsizetype first = row - row % m_size;
    qsizetype at = 0;
    while (at < m_windows.size() && m_windows.at(at).first != first)
        ++at;
    // A partial first window from putFirst that lacks the row is dropped and read whole.
    if (at < m_windows.size() && !m_windows.at(at).complete && row - first >= m_windows.at(at).rows.size()) {
        m_windows.removeAt(at);
        at = m_windows.size();
    }
    if (at == m_windows.size()) {
        // The window is listed before the read, so a read that throws still leaves it behind,
        // empty and complete.
        m_windows.prepend(Window{first, {}});
        if (m_windows.size() > kKept)
            m_windows.removeLast();
        m_windows.first().rows = read(first, m_size);    // a failed read leaves the window empty
    } else if (at > 0) {
        m_windows.move(at, 0);
    }
    const QList<QVariantList> &rows = m_windows.first().rows;
    const qsizetype offset = row - first;
    return offset < rows.size() ? &rows.at(offset) : nullptr;
}

qsizetype RowWindows::rowsFrom(qsizetype row, const Reader &read)
{
    if (!this->row(row, read))
        return 0;
    const Window &window = m_windows.first();    // row() moved it to the front
    // A window at 4096 holding 2048 rows, asked for row 5000, leaves 1144 rows.
    return window.first + window.rows.size() - row;
}

qsizetype RowWindows::heldFromStart() const
{
    for (const Window &window : m_windows) {
        if (window.first == 0)
            return window.rows.size();
    }
    return 0;
}

qsizetype RowWindows::heldRows() const
{
    qsizetype rows = 0;
    for (const Window &window : m_windows)
        rows += window.rows.size();
    return rows;
}
