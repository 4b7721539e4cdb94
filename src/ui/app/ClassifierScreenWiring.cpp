/*
 * Binds the classifier, user, role and password menu entries of the main window to the screens
 * that serve them. Plain entries go through attach with a handler that opens the screen and passes
 * along the window's prompter. The two bin entries go through attachChild, whose factory lambdas
 * build a new window and give it the prompter. Every lambda captures the window and the context by
 * reference, so both must outlive the menu actions.
 */
#include "ClassifierScreenWiring.h"
#include "MainWindow.h"
#include "access/ChangePasswordDialog.h"
#include "access/RoleScreens.h"
#include "access/UserScreens.h"
#include "app/AppContext.h"
#include "reference/BinScreens.h"
#include "reference/ClassifierList.h"
#include "reference/ColourScreens.h"
#include "reference/DepartmentScreens.h"
#include "reference/StorageScreens.h"
#include "reference/UnitScreens.h"

void AttachClassifierScreens(MainWindow &main, AppContext &ctx)
{
    main.attach(QStringLiteral("N_GoodsUnit"), [&main, &ctx] { ShowGoodsUnits(ctx, &main, main.prompter()); });
    main.attach(QStringLiteral("N_GoodsColor"), [&main, &ctx] { ShowColours(ctx, &main, main.prompter()); });
    main.attach(QStringLiteral("N_Storage"), [&main, &ctx] { ShowStorages(ctx, &main, main.prompter()); });
    main.attach(QStringLiteral("N_Dept"), [&main, &ctx] { ShowDepartments(ctx, &main, main.prompter()); });
    main.attach(QStringLiteral("N_User"), [&main, &ctx] { ShowUsers(ctx, &main, main.prompter()); });
    main.attach(QStringLiteral("N_Role"), [&main, &ctx] { ShowRoles(ctx, &main, main.prompter()); });
    // The dialog is a local of the handler, so it is destroyed when the handler returns; the
    // prompter is set before run.
    main.attach(QStringLiteral("M_EditPass"), [&main, &ctx] {
        ChangePasswordDialog dialog(ctx, &main);
        dialog.setPrompter(main.prompter());
        dialog.run();
    });
    // BinWindow takes the prompter on its list, while BinStockWindow takes it directly.
    main.attachChild<BinWindow>(QStringLiteral("N_GoodsSection"), [&main, &ctx] {
        auto *window = new BinWindow(ctx);
        window->list()->setPrompter(main.prompter());
        return window;
    });
    main.attachChild<BinStockWindow>(QStringLiteral("N_GoodsSectionQuery"), [&main, &ctx] {
        auto *window = new BinStockWindow(ctx);
        window->setPrompter(main.prompter());
        return window;
    });
}
