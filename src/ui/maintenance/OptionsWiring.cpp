/*
 * Registers 选项 and 执行SQL on the main window. The options dialog receives a callback that reapplies
 * the wallpaper and tray visibility from the ini file, and 执行SQL passes an administrator check
 * before its dialog is built.
 */
#include "OptionsWiring.h"
#include "ExecSqlDialog.h"
#include "OptionsDialog.h"
#include "access/AccessGuard.h"
#include "app/AppContext.h"
#include "app/MainWindow.h"
#include <QSystemTrayIcon>

void AttachOptionScreens(MainWindow &main, AppContext &ctx)
{
    main.attach(QStringLiteral("M_Option"), [&main, &ctx] {
        // The callback reads the stored ini values rather than the dialog's widgets; the tray icon
        // is visible when either TrayOn or CloseToMin is set.
        OptionsDialog dialog(ctx, [&main, &ctx] {
            main.ApplyWallpaper();
            if (QSystemTrayIcon *tray = main.trayIcon()) {
                const Ini ini = ctx.ini();
                tray->setVisible(ini.ReadBool(QStringLiteral("System"), QStringLiteral("TrayOn"))
                                 || ini.ReadBool(QStringLiteral("System"), QStringLiteral("CloseToMin")));
            }
        }, &main);
        dialog.setPrompter(main.prompter());
        dialog.exec();
    });
    main.attach(QStringLiteral("N_ExecSQL"), [&main, &ctx] {
        // The check comes before the dialog is created, so if it does not return normally the
        // dialog never opens.
        AccessGuard::requireAdministrator(ctx.session, QStringLiteral("执行SQL"));
        ExecSqlDialog dialog(ctx, &main);
        dialog.setPrompter(main.prompter());
        dialog.exec();
    });
}
