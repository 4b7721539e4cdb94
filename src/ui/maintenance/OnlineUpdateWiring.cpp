/*
 * Registers N16 so that the program exits only when the wizard was accepted and its updater was
 * actually started.
 */
#include "OnlineUpdateWiring.h"
#include "OnlineUpdateWizard.h"
#include "app/MainWindow.h"

void AttachOnlineUpdate(MainWindow &main, AppContext &ctx)
{
    main.attach(QStringLiteral("N16"), [&main, &ctx] {
        OnlineUpdateWizard wizard(ctx, &main);
        wizard.setPrompter(main.prompter());
        if (wizard.exec() == QDialog::Accepted && wizard.updaterStarted())
            main.exitProgram();
    });
}
