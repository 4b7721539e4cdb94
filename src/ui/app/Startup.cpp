#include "Startup.h"
#include "MainWindow.h"
#include "ScreenWiring.h"
#include "SplashScreen.h"
#include "app/AppContext.h"
#include "data/DbConfig.h"
#include "data/Version.h"
#include "widgets/Prompter.h"
#include <QApplication>
#include <QLockFile>

int RunProgram(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationVersion(GetProgramVersion());
    const Prompter prompter = Prompter::messageBoxes();

    AppContext ctx;
    const QString exeDir = QApplication::applicationDirPath();
    const QString programDir = AppPaths::resolveProgramDir(exeDir);

    // One running program per data folder; the lock disappears with the process, even after a crash.
    QLockFile instanceLock(programDir + QStringLiteral("Tessary.lock"));
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        prompter.information(nullptr, Product::title() + QStringLiteral("已在本机运行。"));
        return 0;
    }

    SplashScreen splash;
    splash.show();
    splash.setTip(QStringLiteral("正在启动程序..."));

    ctx.paths = AppPaths::forProgramDir(programDir, exeDir);
    ctx.paths.prepare();
    if (!DbConfig::fromIni(ctx.paths.ProgramDir).isPostgres()
        && ctx.paths.ensureDatabaseFile() == AppPaths::DatabaseFile::Missing) {
        splash.close();
        prompter.error(nullptr, QStringLiteral("无法找到数据库文件!"));
        return 1;
    }

    MainWindow main(ctx);
    AttachScreens(main, ctx);
    main.connectDatabase([&splash](const QString &tip) { splash.setTip(tip); });
    splash.close();
    if (!main.runLoginFlow())
        return 0;
    main.showMaximized();
    return app.exec();
}
