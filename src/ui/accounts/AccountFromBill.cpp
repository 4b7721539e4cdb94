/*
 * Adds a command to a register's pop-up that asks the core to create an account record for the
 * selected bill, then reports the outcome through prompter. The bill id is read from billId when
 * the command is triggered, not when the menu is built, so it acts on whichever bill is selected
 * at that moment.
 */
#include "AccountFromBill.h"
#include "accounts/AccountService.h"
#include "app/AppContext.h"
#include <QAction>
#include <QMenu>

QAction *AddAccountFromBillAction(QMenu *popup, QWidget *window, AppContext &ctx, AccountSide side,
                                  std::function<int()> billId, const Prompter &prompter)
{
    const bool receivable = side == AccountSide::Receivable;
    popup->addSeparator();
    QAction *action = popup->addAction(receivable ? QStringLiteral("生成应收账款(&G)") : QStringLiteral("生成应付账款(&G)"));
    action->setObjectName(receivable ? QStringLiteral("N_MakeReceivable") : QStringLiteral("N_MakePayable"));
    // The lambda holds ctx and prompter by reference, so both must outlive the window; passing
    // window as the context drops the connection when the window is destroyed.
    QObject::connect(action, &QAction::triggered, window, [window, &ctx, side, billId = std::move(billId), &prompter] {
        const int id = billId();
        // A non-positive id means no bill is selected, and the command then does nothing and shows
        // no message.
        if (id <= 0)
            return;
        try {
            AccountService(ctx.database(), ctx.session, side).generateFromBill(id);
            prompter.information(window, side == AccountSide::Receivable ? QStringLiteral("已生成应收账款!")
                                                                         : QStringLiteral("已生成应付账款!"));
        } catch (const RuleError &e) {
            prompter.information(window, e.message());
        } catch (const DbError &e) {
            prompter.error(window, e.message());
        }
    });
    return action;
}
