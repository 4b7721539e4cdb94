#include "DatabaseStartup.h"
#include "Database.h"
#include "Schema.h"
#include "UpgradeLog.h"
#include "engine/StockRebuild.h"
#include "data/TextHelpers.h"

QList<DatabaseStartup::Task> &DatabaseStartup::tasks()
{
    static QList<Task> list;
    return list;
}

// The stock engine's once-per-database tasks, in the order they must run. Built here (not by
// registration objects) so the linker cannot drop them from the static library.
static QList<DatabaseStartup::Task> engineTasks()
{
    return {
        {QLatin1String(StockRebuild::PinyinTaskCode), QStringLiteral("更新拼音缩写"),
         [](Database &db, const Session &session) {
             StockRebuild(db, session).UpgradePinyinCodes([](const QString &text) { return PinyinInitials(text); });
         }},
        {QLatin1String(StockRebuild::CheckStockTaskCode), QStringLiteral("检查库存数量"),
         [](Database &db, const Session &session) { StockRebuild(db, session).UpgradeCheckStock(); }},
    };
}

void DatabaseStartup::ensureSchema(Database &db)
{
    if (!Schema::exists(db))
        Schema::create(db);
}

void DatabaseStartup::InitializeDatabase(Database &db, const Session &session, const Progress &progress)
{
    if (progress)
        progress(QStringLiteral("正在初始化,请稍候...          "));
    ensureSchema(db);
    Schema::upgrade(db);
    UpgradeLog log(db);
    for (const Task &task : engineTasks() + tasks()) {
        if (!log.IsUpgradeDone(task.logCode))
            task.run(db, session);
    }
    if (progress)
        progress(QStringLiteral("初始化完成...      "));
}
