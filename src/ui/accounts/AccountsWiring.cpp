/*
 * Registers the receivable and payable screens with the main window. Each entry has a menu entry
 * name, a caption from the side's tables and a factory that builds an AccountsWindow with hooks
 * for opening the linked bill and the side's ageing command.
 */
#include "AccountsWiring.h"
#include "AccountsWindow.h"
#include "app/MainWindow.h"
#include "stockin/StockInBillDialog.h"
#include "stockin/StockInWiring.h"
#include "stockout/ShipmentBillDialog.h"
#include <QAction>

namespace {

// Builds the bill dialog for the given id. A DbError while loading, such as a bill that no longer
// exists, is shown as information and the dialog is not shown.
template <class Dialog>
void openBill(MainWindow &main, AppContext &ctx, QWidget *parent, int billId)
{
    Dialog dialog(ctx, stockInHooks(main, ctx), parent);
    dialog.setPrompter(main.prompter());
    try {
        dialog.openExisting(billId);
    } catch (const DbError &e) {
        main.prompter().information(parent, e.message());
        return;
    }
    dialog.exec();
}

} // namespace

void AttachAccountScreens(MainWindow &main, AppContext &ctx)
{
    // For each screen: its entry name, its side and the object name of the ageing action it
    // triggers.
    const struct { const char *entry; AccountSide side; const char *ageing; } screens[] = {
        {"N_AccountReceivable", AccountSide::Receivable, "M_ReceivableAgeing"},
        {"N_AccountPayable", AccountSide::Payable, "M_PayableAgeing"},
    };
    for (const auto &s : screens) {
        const AccountSide side = s.side;
        // side and ageing are copied so the factory lambda owns them after the loop and the
        // screens array are gone.
        const QString ageing = QLatin1String(s.ageing);
        main.attachChild<AccountsWindow>(QLatin1String(s.entry), AccountTables::of(side).caption, [&main, &ctx, side, ageing] {
            AccountsHooks hooks;
            // Receivable records link to shipment bills and payable records to stock-in bills.
            hooks.openBill = [&main, &ctx, side](QWidget *parent, int billId) {
                if (side == AccountSide::Receivable)
                    openBill<ShipmentBillDialog>(main, ctx, parent, billId);
                else
                    openBill<StockInBillDialog>(main, ctx, parent, billId);
            };
            hooks.openAgeing = [&main, ageing] {
                // The ageing action is looked up by name each time; when the main window has none,
                // nothing happens.
                if (QAction *action = main.action(ageing))
                    action->trigger();
            };
            auto *window = new AccountsWindow(ctx, side, hooks);
            window->setPrompter(main.prompter());
            return window;
        });
    }
}
