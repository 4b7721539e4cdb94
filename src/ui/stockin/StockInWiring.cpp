/*
 * Builds the callbacks that the stock-in bill editors use to create or pick a partner or
 * department and to quick-add goods, and registers the stock-in register with the main window
 * under N_Stock. Every hook captures main and ctx by reference, so both must outlive any editor
 * that holds the hooks. Each counterpart hook returns std::nullopt when the user backs out or a
 * lookup fails, and otherwise the picked id and name.
 */
#include "StockInWiring.h"
#include "StockInRegisterWindow.h"
#include "app/MainWindow.h"
#include "app/AppContext.h"
#include "reference/DepartmentScreens.h"
#include "reference/DepartmentService.h"
#include "reference/GoodsEntry.h"
#include "reference/PartnerEditDialog.h"
#include "reference/PartnerGroups.h"
#include <QLineEdit>
#include "reference/SelectPartner.h"
#include "reference/SelectDepartment.h"

namespace {

// Suppliers for purchases, customers for sales (and their returns); borrowing and lending list
// related companies too, which the partner window shows as its third kind.
PartnerKind partnerKindOf(int billKind)
{
    // For example, kind 1 gives Supplier, kind 2 gives Customer, and 3 or any other value gives
    // Related.
    return billKind == 1 ? PartnerKind::Supplier : billKind == 2 ? PartnerKind::Customer : PartnerKind::Related;
}

}

StockInHooks stockInHooks(MainWindow &main, AppContext &ctx)
{
    StockInHooks hooks;
    hooks.createPartner = [&main, &ctx](QWidget *parent, int kind, const QString &name) -> std::optional<PickedCounterpart> {
        PartnerRecord record;
        record.kind = partnerKindOf(kind);
        record.customerName = name;
        try {
            // The new partner's group is found before the dialog opens, so a database error is
            // shown and nothing is created.
            record.groupId = PartnerGroups(ctx.database(), ctx.session).groupForNew(record.kind);
        } catch (const DbError &e) {
            main.prompter().error(parent, e.message());
            return std::nullopt;
        }
        PartnerEditDialog dialog(ctx, record, parent);
        dialog.setPrompter(main.prompter());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The id and name are read back from the dialog's record, so a change the user made to the
        // typed name is kept.
        return PickedCounterpart{dialog.record().customerId, dialog.record().customerName};
    };
    // The bill kind is not used for departments.
    hooks.createDepartment = [&main, &ctx](QWidget *parent, int, const QString &name) -> std::optional<PickedCounterpart> {
        DepartmentEditor editor(ctx, 0, parent);
        editor.setPrompter(main.prompter());
        editor.nameEdit()->setText(name);
        const int id = editor.run();
        // Zero or less counts as cancelled.
        if (id <= 0)
            return std::nullopt;
        // The name is read back from storage by id rather than taken from the typed text.
        return PickedCounterpart{id, DepartmentService(ctx.database(), ctx.session).load(id).name};
    };
    hooks.selectDepartment = [&ctx](QWidget *parent, int) -> std::optional<PickedCounterpart> {
        QString name;
        const int id = SelectDepartment(ctx, parent, name);
        // Only -1 means no choice; the name comes back through the out-parameter.
        if (id == -1)
            return std::nullopt;
        return PickedCounterpart{id, name};
    };
    hooks.quickAddGoods = [&main, &ctx](QWidget *parent, int goodsTypeId) {
        return CreateGoodsItem(ctx, parent, goodsTypeId, main.prompter()) > 0;
    };
    hooks.selectPartner = [&main, &ctx](QWidget *parent, int stockTypeId) -> std::optional<PickedCounterpart> {
        // The bill kind goes through partnerKindOf, so the picker lists the same kind of partner
        // that createPartner would add.
        const PartnerChoice choice = SelectPartner(ctx, partnerKindOf(stockTypeId), parent, main.prompter());
        if (!choice.chosen())
            return std::nullopt;
        return PickedCounterpart{choice.customerId, choice.customerName};
    };
    return hooks;
}

void AttachStockInScreens(MainWindow &main, AppContext &ctx)
{
    main.attachChild<StockInRegisterWindow>(QStringLiteral("N_Stock"), [&main, &ctx] {
        // Each call of the factory builds a window with fresh hooks and the main window's
        // prompter.
        auto *window = new StockInRegisterWindow(ctx, stockInHooks(main, ctx));
        window->setPrompter(main.prompter());
        return window;
    });
}
