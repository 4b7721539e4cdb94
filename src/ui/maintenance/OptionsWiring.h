#pragma once

class AppContext;
class MainWindow;

// 选项 (M_Option) and 执行SQL (N_ExecSQL).
void AttachOptionScreens(MainWindow &main, AppContext &ctx);
