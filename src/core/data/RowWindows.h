#pragma once
#include <QList>
#include <QVariant>
#include <functional>

// Rows of a result too long to hold, kept as a few fixed-size windows: a window missing when a
// row is asked for is read then (by a statement of its own, finished before it returns) and the
// least recently used one is dropped, so scrolling anywhere in a long list costs one window's read.
class RowWindows
{
public:
    // Reads up to count rows from offset on. Throws DbError.
    using Reader = std::function<QList<QVariantList>(qsizetype offset, int count)>;

    void reset(int windowRows);
    int windowRows() const { return m_size; }
    // Keeps rows read elsewhere as the window starting at row 0; an incomplete one (the first
    // rows of a longer window) is read whole when a row past them is asked for.
    void putFirst(QList<QVariantList> rows, bool complete = true);
    // The row, reading its window on a miss; nullptr when the window has fewer rows (the result
    // shrank since it was counted). A failed read is remembered as an empty window, so a view
    // painting the same rows does not repeat it; the DbError is rethrown once.
    const QVariantList *row(qsizetype row, const Reader &read);
    // The rows from row to the end of its window (reading it on a miss, as row() does).
    qsizetype rowsFrom(qsizetype row, const Reader &read);
    qsizetype heldRows() const;
    // The rows held from row 0 on without a gap (the first window, if held).
    qsizetype heldFromStart() const;

private:
    struct Window
    {
        qsizetype first = 0;
        QList<QVariantList> rows;
        bool complete = true;
    };
    static constexpr int kKept = 6;
    int m_size = 2048;
    QList<Window> m_windows;    // most recently used first
};
