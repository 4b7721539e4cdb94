#include "DatabaseStartup.h"
#include "Database.h"
#include "Schema.h"
#include "UpgradeLog.h"

QList<DatabaseStartup::Task> &DatabaseStartup::tasks()
{
    static QList<Task> list;
    return list;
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
    for (const Task &task : tasks()) {
        if (!log.IsUpgradeDone(task.logCode))
            task.run(db, session);
    }
    if (progress)
        progress(QStringLiteral("初始化完成...      "));
}
