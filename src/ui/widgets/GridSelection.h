#pragma once
#include <QString>

class DataGrid;

// Makes the row whose keyField holds id the current one, fetching further rows as needed;
// false when no row has it.
bool selectGridRow(DataGrid *grid, const QString &keyField, int id);
