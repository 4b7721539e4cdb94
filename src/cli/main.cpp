#include "AdminContext.h"
#include "data/DatabaseStartup.h"
#include "data/DbError.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QList<AdminCommand> &adminCommands()
{
    static QList<AdminCommand> list;
    return list;
}

Database &AdminContext::openDatabase()
{
    if (db && db->isOpen())
        return *db;
    DbConfig config = DbConfig::fromIni(paths.ProgramDir);
    if (!config.isPostgres() && !QFileInfo::exists(paths.DatabasePath))
        throw DbError(QStringLiteral("无法找到数据库文件! (%1)").arg(QDir::toNativeSeparators(paths.DatabasePath)));
    db = std::make_unique<Database>(config);
    db->open();
    DatabaseStartup::InitializeDatabase(*db, session);
    return *db;
}

QString AdminContext::option(const QString &name, const QString &defaultValue) const
{
    const qsizetype i = args.indexOf(name);
    if (i >= 0 && i + 1 < args.size())
        return args.at(i + 1);
    return defaultValue;
}

bool AdminContext::hasFlag(const QString &name) const
{
    return args.contains(name);
}

static void printUsage(QTextStream &out)
{
    out << "用法: tessary-admin [--home 数据目录] 命令 [参数]\n命令:\n";
    for (const AdminCommand &c : adminCommands())
        out << "  " << c.usage << "\n";
    out.flush();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessary"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    QString home;
    const qsizetype homeAt = args.indexOf(QStringLiteral("--home"));
    if (homeAt >= 0) {
        if (homeAt + 1 >= args.size()) {
            err << "错误: --home 需要一个目录\n";
            return 2;
        }
        home = args.at(homeAt + 1);
        args.remove(homeAt, 2);
    }
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const AdminCommand &command : adminCommands()) {
        if (command.name != name)
            continue;
        if (!home.isEmpty()) {
            QDir().mkpath(home);
            home = QFileInfo(home).absoluteFilePath();
        }
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QString programDir = home.isEmpty() ? AppPaths::resolveProgramDir(exeDir) : home;
        AdminContext ctx{args, AppPaths::forProgramDir(programDir, exeDir), Session{}, out, err, nullptr};
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        ctx.session.UserType = 0;
        ctx.session.UserName = QStringLiteral("系统管理员");
        try {
            const int code = command.run(ctx);
            out.flush();
            return code;
        } catch (const DbError &e) {
            out.flush();
            err << "错误: " << e.message();
            if (!e.detail().isEmpty())
                err << " (" << e.detail() << ")";
            err << "\n";
            return 1;
        }
    }
    err << "错误: 未知的命令 " << name << "\n";
    printUsage(err);
    return 2;
}
