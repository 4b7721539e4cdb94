/*
 * Selects the grid's row whose field holds key; false when there is no model or no such row.
 */
#include "SelectGridRow.h"
#include "DataGrid.h"
#include <QTableView>

bool selectGridRow(DataGrid *grid, const QString &field, int key)
{
    QueryModel *model = grid->model();
    if (!model)
        return false;
    const int row = model->findRow(field, key);
    if (row < 0)
        return false;
    grid->view()->selectRow(row);
    return true;
}
