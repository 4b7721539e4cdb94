#pragma once

class AppContext;
class MainWindow;

// Connects the menu entries (and with them the tool bar and side bar) to the screens that exist.
void AttachScreens(MainWindow &main, AppContext &ctx);
