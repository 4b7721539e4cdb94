/*
 * Registers the three database maintenance actions (backup, restore and compaction) on the main
 * window, each as a modal step that uses the main window's prompter for its messages. A restore
 * that is accepted marks the session as logged out and disables the main window, so work goes on
 * only after logging in again. Compaction first asks for confirmation, then runs under a progress
 * window; a DbError is reported and ends the action, otherwise the done message follows.
 */
#include "MaintenanceWiring.h"
#include "BackupDialog.h"
#include "ProgressRun.h"
#include "RestoreDialog.h"
#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "maintenance/DatabaseCompaction.h"
#include "maintenance/DatabaseRestore.h"

namespace {

void compactDatabase(MainWindow &main, AppContext &ctx)
{
    const QString title = QStringLiteral("数据库压缩");
    // Declining returns before anything touches the database.
    if (!main.prompter().question(&main, QStringLiteral("压缩数据库需要其他用户都退出系统，您确认要压缩数据库吗?")))
        return;
    // The done message below is reached only when no DbError came out of the progress run.
    try {
        RunWithProgress(&main, title, [&](const MaintenanceProgress &progress) {
            DatabaseCompaction::run(ctx.database(), ctx.session, progress);
        });
    } catch (const DbError &e) {
        main.prompter().error(&main, e.message());
        return;
    }
    main.prompter().information(&main, DatabaseCompaction::doneMessage());
}

}

void AttachMaintenanceScreens(MainWindow &main, AppContext &ctx)
{
    // The lambdas hold main and ctx by reference, so both must outlive the attached actions.
    main.attach(QStringLiteral("M_DBBackup"), [&main, &ctx] {
        BackupDialog dialog(ctx, &main);
        dialog.setPrompter(main.prompter());
        dialog.exec();
    });
    main.attach(QStringLiteral("M_DBRestore"), [&main, &ctx] {
        RestoreDialog dialog(ctx, &main);
        dialog.setPrompter(main.prompter());
        // A cancelled or rejected restore leaves the session and main window as they were.
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The restored database was reconnected by the restore; whoever works on must log in to it.
        ctx.session.LoggedIn = false;
        main.DisableForLogout();
        main.prompter().information(&main, DatabaseRestore::doneMessage());
    });
    main.attach(QStringLiteral("N4"), [&main, &ctx] { compactDatabase(main, ctx); });
}
