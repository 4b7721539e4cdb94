#pragma once

class AppContext;
class MainWindow;

// Connects 公司信息, 供应商资料, 客户资料 and 往来单位资料 to their screens.
void AttachPartnerScreens(MainWindow &main, AppContext &ctx);
