/*
 * Hooks the four inventory screens onto their menu entries. Each factory builds its window on the
 * shared context and gives it the main window's prompter. The opening-stock screen also receives a
 * quick-add callback for creating goods from inside it.
 */
#include "InventoryWiring.h"
#include "OpeningStockWindow.h"
#include "StockCheckRegisterWindow.h"
#include "StockWarningWindow.h"
#include "TransferRegisterWindow.h"
#include "app/MainWindow.h"
#include "reference/GoodsEntry.h"

void AttachInventoryScreens(MainWindow &main, AppContext &ctx)
{
    // The callback reports true only when CreateGoodsItem returns a positive id. main and ctx are
    // captured by reference, so both must outlive every window made here.
    const QuickAddGoods quickAdd = [&main, &ctx](QWidget *parent, int goodsTypeId) {
        return CreateGoodsItem(ctx, parent, goodsTypeId, main.prompter()) > 0;
    };
    main.attachChild<OpeningStockWindow>(QStringLiteral("N_StockInit"), [&main, &ctx, quickAdd] {
        auto *window = new OpeningStockWindow(ctx, quickAdd);
        window->setPrompter(main.prompter());
        return window;
    });
    main.attachChild<StockCheckRegisterWindow>(QStringLiteral("N_StockCheck"), [&main, &ctx] {
        auto *window = new StockCheckRegisterWindow(ctx);
        window->setPrompter(main.prompter());
        return window;
    });
    main.attachChild<TransferRegisterWindow>(QStringLiteral("M_SotckMove"), [&main, &ctx] {
        auto *window = new TransferRegisterWindow(ctx);
        window->setPrompter(main.prompter());
        return window;
    });
    main.attachChild<StockWarningWindow>(QStringLiteral("N_StockForeWarn"), [&main, &ctx] {
        auto *window = new StockWarningWindow(ctx);
        window->setPrompter(main.prompter());
        return window;
    });
}
