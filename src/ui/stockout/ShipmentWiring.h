#pragma once

class AppContext;
class MainWindow;

// Opens the stock-out register from 出库登记 (menu, tool bar, side bar).
void AttachShipmentScreens(MainWindow &main, AppContext &ctx);
