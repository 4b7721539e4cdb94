#pragma once

class AppContext;
class MainWindow;

// 生产配方管理 from the main menu.
void AttachProductionScreens(MainWindow &main, AppContext &ctx);
