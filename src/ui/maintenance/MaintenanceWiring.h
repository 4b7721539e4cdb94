#pragma once

class AppContext;
class MainWindow;

// 数据库备份 (M_DBBackup), 数据库恢复 (M_DBRestore) and 数据库压缩 (N4).
void AttachMaintenanceScreens(MainWindow &main, AppContext &ctx);
