#include "AdminContext.h"
#include "data/DatabaseStartup.h"
#include "data/Schema.h"
#include "reports/StagedFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The one place besides the program's template copy where a new database is made: Tessary.db
// from the template (or the schema when no template is installed), or the schema in an empty
// PostgreSQL database. An existing database must be a Tessary database; nothing else is touched.
int runInit(AdminContext &ctx)
{
    const DbConfig config = DbConfig::fromIni(ctx.paths.ProgramDir);
    if (config.isPostgres()) {
        {
            Database db(config);
            db.open();
            if (Schema::exists(db)) {
                ctx.out << "数据库已存在，未作改动。\n";
            } else if (!DatabaseStartup::holdsNoTables(db)) {
                throw NotTessaryDatabase(QStringLiteral("PostgreSQL 数据库 %1 中已有其他数据表，不是空数据库，未作任何改动。"
                                                        "请为 Tessary 使用一个新的空数据库。")
                                             .arg(config.name));
            } else {
                Schema::create(db);
                ctx.out << "已在 PostgreSQL 数据库 " << config.name << " 中创建数据表。\n";
            }
        }
        ctx.openDatabase();
        return 0;
    }
    const QFileInfo file(ctx.paths.DatabasePath);
    if (file.exists()) {
        ctx.openDatabase(AdminContext::Access::Read);   // refuses a file that is not ours
        ctx.out << "数据库已存在: " << QDir::toNativeSeparators(ctx.paths.DatabasePath) << "\n";
        return 0;
    }
    if (!QFileInfo(file.absolutePath()).isWritable()) {
        ctx.err << "错误: 数据目录是只读的，无法创建数据库: " << QDir::toNativeSeparators(file.absolutePath()) << "\n";
        return 1;
    }
    if (ctx.paths.ensureDatabaseFile() != AppPaths::DatabaseFile::CopiedFromTemplate) {
        // No template beside the tool: build the database from the schema, under a temporary
        // name so that a failure leaves no half-made Tessary.db behind.
        const QString partial = ctx.paths.DatabasePath + QStringLiteral(".part");
        QFile::remove(partial);
        {
            Database db(DbConfig::sqlite(partial));
            db.open();
            Schema::create(db);
        }
        if (!QFile::rename(partial, ctx.paths.DatabasePath)) {
            QFile::remove(partial);
            ctx.err << "错误: 无法创建数据库 " << QDir::toNativeSeparators(ctx.paths.DatabasePath) << "\n";
            return 1;
        }
    }
    ctx.openDatabase();
    ctx.out << "已创建数据库: " << QDir::toNativeSeparators(ctx.paths.DatabasePath) << "\n";
    return 0;
}

// Writes the empty template database (used by the build).
int runMakeTemplate(AdminContext &ctx)
{
    if (ctx.args.isEmpty()) {
        ctx.err << "错误: 需要输出文件名\n";
        return 2;
    }
    StagedFile staged(ctx.args.first());
    {
        Database db(DbConfig::sqlite(staged.tempPath()));
        db.open();
        Schema::create(db);
        db.execRaw(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.execRaw(QStringLiteral("VACUUM"));
    }
    staged.commit();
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
