#include "StockInWiring.h"
#include "StockInRegisterWindow.h"
#include "app/MainWindow.h"
#include "reference/GoodsEntry.h"
#include "reference/SelectDepartment.h"

namespace {

StockInHooks stockInHooks(MainWindow &main, AppContext &ctx)
{
    StockInHooks hooks;
    hooks.selectDepartment = [&ctx](QWidget *parent, int) -> std::optional<PickedCounterpart> {
        QString name;
        const int id = SelectDepartment(ctx, parent, name);
        if (id == -1)
            return std::nullopt;
        return PickedCounterpart{id, name};
    };
    hooks.quickAddGoods = [&main, &ctx](QWidget *parent, int goodsTypeId) {
        return CreateGoodsItem(ctx, parent, goodsTypeId, main.prompter()) > 0;
    };
    // The partner window in selection mode is wired here once it exists; until then the
    // counterpart field of the partner kinds takes typed names and its drop-down list.
    return hooks;
}

}

void AttachStockInScreens(MainWindow &main, AppContext &ctx)
{
    main.attachChild<StockInRegisterWindow>(QStringLiteral("N_Stock"), [&main, &ctx] {
        auto *window = new StockInRegisterWindow(ctx, stockInHooks(main, ctx));
        window->setPrompter(main.prompter());
        return window;
    });
}
