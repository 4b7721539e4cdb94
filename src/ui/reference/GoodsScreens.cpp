#include "GoodsScreens.h"
#include "GoodsManageWindow.h"
#include "app/MainWindow.h"
#include <QAction>

void AttachGoodsScreens(MainWindow &main, AppContext &ctx)
{
    main.attachChild<GoodsManageWindow>(QStringLiteral("N_Goods"), [&main, &ctx] {
        auto *window = new GoodsManageWindow(ctx);
        window->setPrompter(main.prompter());
        // The editor's "…" runs the unit window of 商品单位维护 (modal), then reloads its unit lists.
        if (QAction *units = main.action(QStringLiteral("N_GoodsUnit"))) {
            window->setUnitMaintenance([units](QWidget *) {
                if (units->isEnabled())
                    units->trigger();
            });
        }
        return window;
    });
}
