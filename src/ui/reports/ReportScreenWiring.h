#pragma once

class AppContext;
class MainWindow;

// Connects the report menu entries to their screens.
void AttachReportScreens(MainWindow &main, AppContext &ctx);
