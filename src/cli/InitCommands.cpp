#include "AdminContext.h"
#include "data/DatabaseStartup.h"
#include "data/Schema.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Creates Tessary.db from the template (SQLite) or the schema in an empty PostgreSQL database.
int runInit(AdminContext &ctx)
{
    const DbConfig config = DbConfig::fromIni(ctx.paths.ProgramDir);
    if (config.isPostgres()) {
        Database db(config);
        db.open();
        if (Schema::exists(db)) {
            ctx.out << "数据库已存在，未作改动。\n";
        } else {
            Schema::create(db);
            ctx.out << "已在 PostgreSQL 数据库 " << config.name << " 中创建数据表。\n";
        }
        DatabaseStartup::InitializeDatabase(db, ctx.session);
        return 0;
    }
    switch (ctx.paths.ensureDatabaseFile()) {
    case AppPaths::DatabaseFile::Present:
        ctx.out << "数据库已存在: " << ctx.paths.DatabasePath << "\n";
        break;
    case AppPaths::DatabaseFile::CopiedFromTemplate:
        ctx.out << "已创建数据库: " << ctx.paths.DatabasePath << "\n";
        break;
    case AppPaths::DatabaseFile::Missing: {
        // No template beside the tool: build the database from the schema directly.
        Database db(DbConfig::sqlite(ctx.paths.DatabasePath));
        db.open();
        Schema::create(db);
        ctx.out << "已创建数据库: " << ctx.paths.DatabasePath << "\n";
        break;
    }
    }
    ctx.openDatabase();
    return 0;
}

// Writes the empty template database (used by the build).
int runMakeTemplate(AdminContext &ctx)
{
    if (ctx.args.isEmpty()) {
        ctx.err << "错误: 需要输出文件名\n";
        return 2;
    }
    const QString target = ctx.args.first();
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    {
        Database db(DbConfig::sqlite(partial));
        db.open();
        Schema::create(db);
        db.execRaw(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.execRaw(QStringLiteral("VACUUM"));
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        ctx.err << "错误: 无法写入 " << target << "\n";
        return 1;
    }
    return 0;
}

int runVersion(AdminContext &ctx)
{
    ctx.out << TESSARY_VERSION << "\n";
    return 0;
}

AdminCommandRegistration initCommand({QStringLiteral("init"), QStringLiteral("init                 创建数据库"), runInit});
AdminCommandRegistration templateCommand({QStringLiteral("make-template"), QStringLiteral("make-template 文件   写出空白模板数据库"), runMakeTemplate});
AdminCommandRegistration versionCommand({QStringLiteral("version"), QStringLiteral("version              显示版本"), runVersion});
}
