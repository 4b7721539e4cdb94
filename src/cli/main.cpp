/*
 * Provides the entry point of tessary-admin and the shared AdminContext helpers. Commands add
 * themselves to the static list returned by adminCommands. main picks the application type and
 * strips --home. It then answers global and per-command help, builds an AdminContext with an
 * administrator session and runs the command, turning any exception into a message and exit code
 * 1. The database is opened lazily, by the first call to openDatabase.
 */
#include "AdminContext.h"
#include "data/DatabaseStartup.h"
#include "data/DbError.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <QDir>
#include <QFileInfo>
#include <new>

// A function-local static, so that registration objects in other files find the list constructed
// whatever their initialisation order.
QList<AdminCommand> &adminCommands()
{
    static QList<AdminCommand> list;
    return list;
}

Database &AdminContext::openDatabase(Access access)
{
    // The connection is opened and initialised once per context and reused afterwards; only
    // Access::Write calls requireWritable.
    if (!db || !db->isOpen()) {
        db = DatabaseStartup::OpenExisting(DbConfig::fromIni(paths.ProgramDir));
        DatabaseStartup::InitializeDatabase(*db, session);
    }
    if (access == Access::Write)
        db->requireWritable();
    return *db;
}

QString AdminContext::option(const QString &name, const QString &defaultValue) const
{
    // Only the first occurrence counts; when the name is the last argument, the default is
    // returned, so ["--pdf"] gives defaultValue.
    const qsizetype i = args.indexOf(name);
    if (i >= 0 && i + 1 < args.size())
        return args.at(i + 1);
    return defaultValue;
}

bool AdminContext::hasFlag(const QString &name) const
{
    return args.contains(name);
}

static void printCommand(QTextStream &out, const AdminCommand &command, const QString &indent)
{
    out << indent << command.usage << "\n";
    if (command.subCommands) {
        for (const AdminCommand &sub : command.subCommands())
            out << indent << command.name << " " << sub.usage << "\n";
    }
}

static void printUsage(QTextStream &out)
{
    out << "用法: tessary-admin [--home 数据目录] 命令 [参数]\n命令:\n";
    for (const AdminCommand &c : adminCommands())
        printCommand(out, c, QStringLiteral("  "));
    out.flush();
}

// "命令 … --help": the usage of the command (or of its sub-command), touching nothing.
static void printCommandUsage(QTextStream &out, const AdminCommand &command, const QStringList &args)
{
    out << "用法: tessary-admin [--home 数据目录] ";
    if (command.subCommands) {
        for (const AdminCommand &sub : command.subCommands()) {
            // The sub-command is matched by the first argument after the command; with no match,
            // the whole command usage is printed.
            if (sub.name == args.value(0)) {
                out << command.name << " " << sub.usage << "\n";
                out.flush();
                return;
            }
        }
    }
    printCommand(out, command, QString());
    out.flush();
}

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // Without TZ the C library looks at the zone file again for every local time it converts,
    // which dominates exports of many dated rows; naming the same file reads it once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    // Printing (bills, reports) lays out text, which needs the font database of a GUI
    // application; it runs without a display.
    bool prints = false;
    bool report = false;
    bool pdf = false;
    // argv is scanned before Qt parses it, because the application type must be chosen before the
    // application object exists. "print", and "report" with "--pdf", need the GUI application; CSV
    // and XLSX reports do not. An existing QT_QPA_PLATFORM is left alone.
    for (int i = 1; i < argc; ++i) {
        prints = prints || qstrcmp(argv[i], "print") == 0;
        report = report || qstrcmp(argv[i], "report") == 0;
        pdf = pdf || qstrcmp(argv[i], "--pdf") == 0;
    }
    prints = prints || (report && pdf);
    if (prints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        prints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessary"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments().mid(1);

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
        // No command at all is an error (usage on stderr, exit 2); an explicit help request prints
        // to stdout with exit 0.
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const AdminCommand &command : adminCommands()) {
        if (command.name != name)
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            printCommandUsage(out, command, args);
            return 0;
        }
        if (!home.isEmpty()) {
            // mkpath creates the directory and any missing parents before the path is made
            // absolute and used as the program directory.
            QDir().mkpath(home);
            home = QFileInfo(home).absoluteFilePath();
        }
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QString programDir = home.isEmpty() ? AppPaths::resolveProgramDir(exeDir) : home;
        AdminContext ctx{args, AppPaths::forProgramDir(programDir, exeDir), Session{}, out, err, nullptr};
        // Every command starts as user 1, the built-in administrator, unless it opens another
        // session itself, as report --user does.
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        ctx.session.UserType = 0;
        ctx.session.UserName = QStringLiteral("系统管理员");
        // Every failure ends as a message and exit code 1, never as an abort.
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
        } catch (const std::bad_alloc &) {
            out.flush();
            err << "错误: 内存不足，命令未完成\n";
        } catch (const std::exception &e) {
            out.flush();
            err << "错误: " << QString::fromLocal8Bit(e.what()) << "\n";
        } catch (...) {
            out.flush();
            err << "错误: 命令因未知错误中止\n";
        }
        return 1;
    }
    err << "错误: 未知的命令 " << name << "\n";
    printUsage(err);
    return 2;
}
