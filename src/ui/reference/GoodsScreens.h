#pragma once

class AppContext;
class MainWindow;

// Connects 商品管理 (menu, tool bar and side bar) to the goods catalogue window.
void AttachGoodsScreens(MainWindow &main, AppContext &ctx);
