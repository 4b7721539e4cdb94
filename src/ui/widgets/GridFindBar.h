#pragma once
#include <QWidget>

class DataGrid;
class QLabel;
class QLineEdit;

// The find bar under a grid (Ctrl+F): Enter or Ctrl+G moves to the next row whose shown text
// contains what was typed, from the row after the current one, round to the top; Escape closes
// the bar and gives the focus back to the grid. Rows not fetched yet are read as the search
// reaches them; a long list on PostgreSQL asks the database where the next match is.
class GridFindBar : public QWidget
{
    Q_OBJECT
public:
    explicit GridFindBar(DataGrid *grid);

    // Shows the bar with the focus in its box, the last text selected.
    void open();
    void close();
    QLineEdit *edit() const { return m_edit; }
    // Moves to the next matching row; false (and "未找到" in the bar) when no row matches.
    bool findNext();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int matchingRow(int from, int to) const;    // rows [from, to) (to < 0: to the end); -1: none

    DataGrid *m_grid;
    QLineEdit *m_edit;
    QLabel *m_status;
};
