#pragma once
#include <QObject>
#include <QPoint>
#include <functional>

class DataGrid;
class QMimeData;

// Lets the selected rows of a grid be dragged elsewhere (partners onto a group). Pressing on a
// row that is part of a selection of several keeps that selection for the drag; a press and
// release without moving then selects the one row as a click does.
class GridRowDrag : public QObject
{
    Q_OBJECT
public:
    // makeMime gets the selected rows and returns the drag's data (nullptr: no drag).
    GridRowDrag(DataGrid *grid, std::function<QMimeData *(const QList<int> &rows)> makeMime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *m_grid;
    std::function<QMimeData *(const QList<int> &)> m_makeMime;
    QPoint m_pressPos;
    int m_pressRow = -1;
    bool m_deferred = false;    // the press was held back to keep a multiple selection
};
