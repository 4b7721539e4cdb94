/*
 * Wires the menu entries to their screens in one place. Two maintenance dialogs and the stock
 * summary are attached directly, and each area's own Attach function handles the rest.
 */
#include "ScreenWiring.h"
#include "ClassifierScreenWiring.h"
#include "MainWindow.h"
#include "accounts/AccountsWiring.h"
#include "app/AppContext.h"
#include "engine/DataCheckDialog.h"
#include "engine/DataInitDialog.h"
#include "inventory/GoodsStockWindow.h"
#include "inventory/InventoryWiring.h"
#include "maintenance/MaintenanceWiring.h"
#include "maintenance/OnlineUpdateWiring.h"
#include "maintenance/OptionsWiring.h"
#include "production/ProductionWiring.h"
#include "reference/GoodsScreens.h"
#include "reference/PartnerScreens.h"
#include "reports/ReportScreenWiring.h"
#include "stockin/StockInWiring.h"
#include "stockout/ShipmentWiring.h"

// Handlers capture main and ctx by reference, so both must outlive every attached handler.
void AttachScreens(MainWindow &main, AppContext &ctx)
{
    // The dialogs are modal and live only for the exec call, so each time the entry is chosen a
    // fresh one is made.
    main.attach(QStringLiteral("N_DataCheck"), [&main, &ctx] {
        DataCheckDialog dialog(ctx, &main);
        dialog.exec();
    });
    main.attach(QStringLiteral("N_DataInit"), [&main, &ctx] {
        DataInitDialog dialog(ctx, &main);
        dialog.exec();
    });
    // The stock summary refreshes itself on StockNotifier::stockChanged.
    main.attachChild<GoodsStockWindow>(QStringLiteral("N_StockQuery"), [&main, &ctx] {
        auto *window = new GoodsStockWindow(ctx);
        // The window uses the frame's prompter, so a recorder that tests put in also catches its
        // messages.
        window->setPrompter(main.prompter());
        return window;
    });
    AttachClassifierScreens(main, ctx);
    AttachGoodsScreens(main, ctx);
    AttachPartnerScreens(main, ctx);
    AttachStockInScreens(main, ctx);
    AttachShipmentScreens(main, ctx);
    AttachInventoryScreens(main, ctx);
    AttachReportScreens(main, ctx);
    AttachAccountScreens(main, ctx);
    AttachOptionScreens(main, ctx);
    AttachProductionScreens(main, ctx);
    AttachMaintenanceScreens(main, ctx);
    AttachOnlineUpdate(main, ctx);
}
