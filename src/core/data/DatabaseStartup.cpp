/*
 * Opens an existing database only after checking that it belongs to Tessary, then brings it up to
 * date. For SQLite the file is first checked from its bytes, before SQLite opens it; an empty
 * database or one of another program is refused with NotTessaryDatabase and left untouched.
 * InitializeDatabase() upgrades the schema, then runs the once-per-database tasks in order: the
 * engine's, the reference data's, then those in tasks(). A task runs only when UpgradeLog has no
 * record of its code, and none runs on a read-only database.
 */
#include "DatabaseStartup.h"
#include "Database.h"
#include "Schema.h"
#include "UpgradeLog.h"
#include "engine/StockRebuild.h"
#include "reference/PartnerGroups.h"
#include "data/TextHelpers.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

QList<DatabaseStartup::Task> &DatabaseStartup::tasks()
{
    // A function-local static is built on first use, so tasks can be added before any other static
    // is set up.
    static QList<Task> list;
    return list;
}

// The stock engine's once-per-database tasks, in the order they must run. Built here (not by
// registration objects) so the linker cannot drop them from the static library.
static QList<DatabaseStartup::Task> engineTasks()
{
    // Returned fresh on each call, in the order InitializeDatabase() runs them.
    return {
        {QLatin1String(StockRebuild::PinyinTaskCode), QStringLiteral("更新拼音缩写"),
         [](Database &db, const Session &session) {
             StockRebuild(db, session).UpgradePinyinCodes([](const QString &text) { return PinyinInitials(text); });
         }},
        {QLatin1String(StockRebuild::CheckStockTaskCode), QStringLiteral("检查库存数量"),
         [](Database &db, const Session &session) { StockRebuild(db, session).UpgradeCheckStock(); }},
        {QLatin1String(StockRebuild::BatchesTaskCode), QStringLiteral("生成库存批次"),
         [](Database &db, const Session &session) { StockRebuild(db, session).UpgradeBatches(); }},
    };
}

// Once-per-database tasks of the reference data.
static QList<DatabaseStartup::Task> referenceTasks()
{
    // The key under which UpgradeLog records this task, so it must never change once released.
    static const QString code = QStringLiteral("2026121301");
    static const QString title = QStringLiteral("添加往来单位默认分组");
    return {
        {code, title,
         [](Database &db, const Session &) {
             // The transaction starts before the log check: the early return leaves the scope
             // without a commit, so nothing is written, and the groups and the log entry commit
             // together or not at all.
             Transaction tx(db);
             UpgradeLog log(db);
             if (log.IsUpgradeDone(code))
                 return;
             PartnerGroups::addDefaultGroups(db);
             log.MarkUpgradeDone(code, title);
             tx.commit();
         }},
    };
}

namespace {

QString untouched()
{
    return QStringLiteral("，未作任何改动");
}

// How a new database is made instead: the existing file is never overwritten.
QString newFileHint()
{
    return QStringLiteral("。要新建数据库，请先移走这个文件，程序或 tessary-admin init 会从空白模板新建。");
}

// What can be told from the file alone, before SQLite opens it.
void requireSqliteFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(path);
    // A missing file is a plain DbError, while a path that exists but is not a usable database
    // throws NotTessaryDatabase.
    if (!info.exists())
        throw DbError(QStringLiteral("无法找到数据库文件! (%1)").arg(shown));
    if (!info.isFile())
        throw NotTessaryDatabase(QStringLiteral("数据库路径不是文件: %1").arg(shown));
    if (info.size() == 0)
        throw NotTessaryDatabase(QStringLiteral("数据库文件是空的（0 字节），不是 Tessary 数据库") + untouched()
                                 + QStringLiteral(": ") + shown + newFileHint());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取数据库文件: %1").arg(shown), file.errorString());
    // The 16 bytes compared are the text plus its terminating zero byte, the standard header of an
    // SQLite 3 file.
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        throw NotTessaryDatabase(QStringLiteral("不是 SQLite 数据库文件") + untouched() + QStringLiteral(": ") + shown);
}

QString describe(const Database &db)
{
    const DbConfig &config = db.config();
    if (config.isPostgres())
        return QStringLiteral("PostgreSQL 数据库 %1").arg(config.name);
    return QDir::toNativeSeparators(QFileInfo(config.sqlitePath).absoluteFilePath());
}

}

std::unique_ptr<Database> DatabaseStartup::OpenExisting(const DbConfig &config)
{
    // PostgreSQL has no file to check, so its checks start once the connection is open.
    if (!config.isPostgres())
        requireSqliteFile(config.sqlitePath);
    auto db = std::make_unique<Database>(config);
    // If open() or the check throws, the unique_ptr frees the Database, and with it the
    // connection.
    db->open();
    requireTessaryDatabase(*db);
    return db;
}

void DatabaseStartup::requireTessaryDatabase(Database &db)
{
    if (Schema::exists(db))
        return;
    // Tells an empty database apart from another program's, because only the empty one gets the
    // hint on how to create a new database.
    if (holdsNoTables(db)) {
        throw NotTessaryDatabase(QStringLiteral("%1 是空的，没有 Tessary 的数据表").arg(describe(db)) + untouched()
                                 + (db.dialect().isPostgres() ? QStringLiteral("。新建数据库请运行 tessary-admin init。")
                                                              : newFileHint()));
    }
    throw NotTessaryDatabase(QStringLiteral("%1 不是 Tessary 数据库（属于其他程序）").arg(describe(db)) + untouched()
                             + QStringLiteral("。"));
}

bool DatabaseStartup::holdsNoTables(Database &db)
{
    if (db.dialect().isPostgres()) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"))
                   .toInt() == 0;
    }
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() == 0;
}

void DatabaseStartup::InitializeDatabase(Database &db, const Session &session, const Progress &progress)
{
    if (progress)
        progress(QStringLiteral("正在初始化,请稍候...          "));
    requireTessaryDatabase(db);
    // A read-only database below the current schema version cannot be upgraded, so startup stops
    // here.
    if (db.isReadOnly() && Schema::version(db) < Schema::CurrentVersion)
        throw DbError(QStringLiteral("数据库需要升级，但它是只读的（数据目录不可写）。"));
    Schema::upgrade(db);
    UpgradeLog log(db);
    // Engine tasks run first, then reference tasks, then the added ones.
    for (const Task &task : engineTasks() + referenceTasks() + tasks()) {
        // A read-only database is only read: its pending tasks wait for a writable start.
        if (!db.isReadOnly() && !log.IsUpgradeDone(task.logCode))
            task.run(db, session);
    }
    if (progress)
        progress(QStringLiteral("初始化完成...      "));
}
