#include "GridSelection.h"
#include "DataGrid.h"
#include <QTableView>

bool selectGridRow(DataGrid *grid, const QString &keyField, int id)
{
    QueryModel *model = grid->model();
    const int column = model->columnOf(keyField);
    if (id <= 0 || column < 0)
        return false;
    const int row = model->findRow(keyField, id);
    if (row < 0)
        return false;
    grid->view()->selectRow(row);
    grid->view()->setCurrentIndex(model->index(row, column));
    return true;
}
