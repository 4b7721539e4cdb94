#pragma once
#include <QString>

class DataGrid;

// Makes the row whose field holds key the current one, fetching further chunks of the lazy model
// as needed; false when no row has it.
bool selectGridRow(DataGrid *grid, const QString &field, int key);
