#pragma once
#include "StockInHooks.h"

class AppContext;
class MainWindow;

// Opens the stock-in register from 入库登记 (menu, tool bar, side bar).
void AttachStockInScreens(MainWindow &main, AppContext &ctx);

// The partner, department and quick goods pickers of the main window, for the bill editors.
StockInHooks stockInHooks(MainWindow &main, AppContext &ctx);
