#include "ShipmentWiring.h"
#include "ShipmentRegisterWindow.h"
#include "app/MainWindow.h"
#include "stockin/StockInWiring.h"

void AttachShipmentScreens(MainWindow &main, AppContext &ctx)
{
    // Stock-out kinds 1, 2 and 4/5 map to suppliers, customers and related companies as the
    // stock-in kinds of the same numbers do.
    main.attachChild<ShipmentRegisterWindow>(QStringLiteral("N_Shipment"), [&main, &ctx] {
        auto *window = new ShipmentRegisterWindow(ctx, stockInHooks(main, ctx));
        window->setPrompter(main.prompter());
        return window;
    });
}
