/*
 * Hooks each registry entry's menu item to a factory that builds a ReportScreen with the main
 * window's prompter.
 */
#include "ReportScreenWiring.h"
#include "ReportScreen.h"
#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "reports/ReportRegistry.h"

void AttachReportScreens(MainWindow &main, AppContext &ctx)
{
    for (const ReportEntry &entry : ReportRegistry::entries()) {
        const std::function<ReportDefinition()> define = entry.define;
        main.attachChild<ReportScreen>(entry.menuEntry, define().caption, [&main, &ctx, define] {
            // The definition is rebuilt on each open and merged with the ini settings.
            auto *screen = new ReportScreen(ctx, define().withSettings(ctx.ini()));
            screen->setPrompter(main.prompter());
            return screen;
        });
    }
}
