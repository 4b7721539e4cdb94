/*
 * Runs the start-up steps in order: application identity and translations, a lock per data folder,
 * the splash, the paths and database checks, then the main window. Each failure closes the splash
 * before its message box, so the message is not left behind a stay-on-top window. The lock object
 * lives on this function's stack, so the lock is held until app.exec() returns.
 */
#include "Startup.h"
#include "MainWindow.h"
#include "QtTranslations.h"
#include "ScreenWiring.h"
#include "SplashScreen.h"
#include "app/AppContext.h"
#include "data/DbConfig.h"
#include "data/Version.h"
#include "widgets/DialogFit.h"
#include "widgets/Prompter.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

int RunProgram(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationVersion(GetProgramVersion());
    InstallQtTranslations(app);
    DialogFit::install(app);
    const Prompter prompter = Prompter::messageBoxes();

    AppContext ctx;
    const QString exeDir = QApplication::applicationDirPath();
    const QString programDir = AppPaths::resolveProgramDir(exeDir);

    // One running program per data folder; the lock disappears with the process, even after a crash.
    // A read-only data folder (the database shown for reading only) keeps its lock in the temp folder.
    QString lockPath = programDir + QStringLiteral("Tessary.lock");
    if (!QFileInfo(programDir).isWritable()) {
        // For a read-only folder, the lock name comes from the first 16 hex digits of the SHA-1 of
        // the folder path, so the same folder always maps to the same temp file.
        const QByteArray key = QCryptographicHash::hash(programDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        lockPath = QDir::temp().filePath(QStringLiteral("Tessary-%1.lock").arg(QString::fromLatin1(key)));
    }
    QLockFile instanceLock(lockPath);
    instanceLock.setStaleLockTime(0);
    // tryLock(0) returns at once instead of waiting. A second start shows a notice and exits with
    // code 0, not as an error.
    if (!instanceLock.tryLock(0)) {
        prompter.information(nullptr, Product::title() + QStringLiteral("已在本机运行。"));
        return 0;
    }

    SplashScreen splash;
    splash.show();
    splash.setTip(QStringLiteral("正在启动程序..."));

    ctx.paths = AppPaths::forProgramDir(programDir, exeDir);
    ctx.paths.prepare();
    // A bad database configuration and a missing database file both end with exit code 1. Only a
    // non-PostgreSQL configuration is checked for a database file.
    bool postgres = false;
    try {
        postgres = DbConfig::fromIni(ctx.paths.ProgramDir).isPostgres();
    } catch (const DbError &e) {
        splash.close();
        prompter.error(nullptr, e.message());
        return 1;
    }
    if (!postgres && ctx.paths.ensureDatabaseFile() == AppPaths::DatabaseFile::Missing) {
        splash.close();
        prompter.error(nullptr, QStringLiteral("无法找到数据库文件!"));
        return 1;
    }

    MainWindow main(ctx);
    AttachScreens(main, ctx);
    // The callback forwards connection progress to the splash; the splash outlives the call
    // because both live until RunProgram returns.
    main.connectDatabase([&splash](const QString &tip) { splash.setTip(tip); });
    splash.close();
    // If the login flow returns false, the program ends with code 0 without showing the main
    // window.
    if (!main.runLoginFlow())
        return 0;
    main.showMaximized();
    return app.exec();
}
