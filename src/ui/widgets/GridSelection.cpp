#include "GridSelection.h"
#include "DataGrid.h"
#include <QTableView>

bool selectGridRow(DataGrid *grid, const QString &keyField, int id)
{
    QueryModel *model = grid->model();
    const int column = model->columnOf(keyField);
    if (id <= 0 || column < 0)
        return false;
    for (int row = 0;; ++row) {
        // Rows arrive in chunks: look through what is fetched, then fetch on.
        if (row >= model->rowCount()) {
            if (!model->canFetchMore())
                return false;
            model->fetchMore();
            if (row >= model->rowCount())
                return false;
        }
        if (intValue(model->value(row, column)) == id) {
            grid->view()->selectRow(row);
            grid->view()->setCurrentIndex(model->index(row, column));
            return true;
        }
    }
}
