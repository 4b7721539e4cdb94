#include "StockInWiring.h"
#include "StockInRegisterWindow.h"
#include "app/MainWindow.h"
#include "reference/GoodsEntry.h"
#include "reference/SelectPartner.h"
#include "reference/SelectDepartment.h"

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
    // Suppliers for purchases, customers for sales returns; borrowing and lending also list
    // related companies, which the partner window shows as its third kind.
    hooks.selectPartner = [&main, &ctx](QWidget *parent, int stockTypeId) -> std::optional<PickedCounterpart> {
        const PartnerKind kind = stockTypeId == 1 ? PartnerKind::Supplier
                                 : stockTypeId == 2 ? PartnerKind::Customer
                                                    : PartnerKind::Related;
        const PartnerChoice choice = SelectPartner(ctx, kind, parent, main.prompter());
        if (!choice.chosen())
            return std::nullopt;
        return PickedCounterpart{choice.customerId, choice.customerName};
    };
    return hooks;
}

void AttachStockInScreens(MainWindow &main, AppContext &ctx)
{
    main.attachChild<StockInRegisterWindow>(QStringLiteral("N_Stock"), [&main, &ctx] {
        auto *window = new StockInRegisterWindow(ctx, stockInHooks(main, ctx));
        window->setPrompter(main.prompter());
        return window;
    });
}
