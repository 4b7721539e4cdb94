#pragma once

class AppContext;
class MainWindow;

// The inventory-control screens on their menu entries.
void AttachInventoryScreens(MainWindow &main, AppContext &ctx);
