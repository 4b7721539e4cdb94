#include "SelectGridRow.h"
#include "DataGrid.h"
#include <QTableView>

bool selectGridRow(DataGrid *grid, const QString &field, int key)
{
    QueryModel *model = grid->model();
    if (!model || model->columnOf(field) < 0)
        return false;
    for (int row = 0;; ++row) {
        if (row >= model->rowCount()) {
            if (!model->canFetchMore())
                return false;
            model->fetchMore();
            if (row >= model->rowCount())
                return false;
        }
        if (model->value(row, field).toInt() == key) {
            grid->view()->selectRow(row);
            return true;
        }
    }
}
