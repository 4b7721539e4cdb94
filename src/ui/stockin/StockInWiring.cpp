#include "StockInWiring.h"
#include "StockInRegisterWindow.h"
#include "app/MainWindow.h"

void AttachStockInScreens(MainWindow &main, AppContext &ctx)
{
    // The partner and department pickers and the quick goods editor are wired here once their
    // screens exist; until then the counterpart field takes typed names and its list.
    main.attachChild<StockInRegisterWindow>(QStringLiteral("N_Stock"), [&main, &ctx] {
        auto *window = new StockInRegisterWindow(ctx, StockInHooks{});
        window->setPrompter(main.prompter());
        return window;
    });
}
