#pragma once

class AppContext;
class MainWindow;

// 在线升级 (N16, also the tool button): the wizard; when it has started the updater the program
// closes the usual way, so the updater can replace its files.
void AttachOnlineUpdate(MainWindow &main, AppContext &ctx);
