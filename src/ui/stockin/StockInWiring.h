#pragma once

class AppContext;
class MainWindow;

// Opens the stock-in register from 入库登记 (menu, tool bar, side bar).
void AttachStockInScreens(MainWindow &main, AppContext &ctx);
