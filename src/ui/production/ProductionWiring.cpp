/*
 * Registers FormulaWindow under N_ProduceFormula; its factory builds the window on ctx with the
 * main window's prompter.
 */
#include "ProductionWiring.h"
#include "FormulaWindow.h"
#include "app/MainWindow.h"

void AttachProductionScreens(MainWindow &main, AppContext &ctx)
{
    main.attachChild<FormulaWindow>(QStringLiteral("N_ProduceFormula"), [&main, &ctx] {
        auto *window = new FormulaWindow(ctx);
        window->setPrompter(main.prompter());
        return window;
    });
}
