#pragma once

class AppContext;
class MainWindow;

// The classifier, user and role screens on their menu entries (基本资料, 修改口令).
void AttachClassifierScreens(MainWindow &main, AppContext &ctx);
