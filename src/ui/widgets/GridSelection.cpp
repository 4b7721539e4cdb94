#include "GridSelection.h"
#include "DataGrid.h"
#include <QTableView>

bool selectGridRow(DataGrid *grid, const QString &keyField, int id)
{
    QueryModel *model = grid->model();
    if (!model || id <= 0 || model->columnOf(keyField) < 0)
        return false;
    const int row = model->findRow(keyField, id);
    if (row < 0)
        return false;
    // The row becomes current in its first shown column, as a click on it would make it.
    grid->view()->selectRow(row);
    return true;
}
