#pragma once

class AppContext;
class MainWindow;

// 应收管理 and 应付管理 from the 账款管理 menu and side bar; their bill and ageing commands.
void AttachAccountScreens(MainWindow &main, AppContext &ctx);
