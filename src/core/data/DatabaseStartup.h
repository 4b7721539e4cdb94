#pragma once
#include "DbError.h"
#include <QString>
#include <functional>
#include <memory>

class Database;
struct DbConfig;
struct Session;

// A database that is not a Tessary database (an empty or foreign file, a server database without
// our tables). Nothing was written to it.
class NotTessaryDatabase : public DbError
{
public:
    using DbError::DbError;
};

// Work done on a freshly opened database before anyone logs in: schema upgrades, then the
// once-per-database upgrade tasks. Later subsystems register their tasks here.
class DatabaseStartup
{
public:
    using Progress = std::function<void(const QString &tip)>;
    struct Task
    {
        QString logCode;
        QString logTitle;
        std::function<void(Database &, const Session &)> run;   // marks itself done in DBUpdateLog
    };
    static QList<Task> &tasks();

    // Opens the configured database for daily work. Never creates one: a missing, empty or foreign
    // SQLite file and a server database without our tables are refused (NotTessaryDatabase)
    // before anything is written to them. Throws DbError when the connection fails.
    static std::unique_ptr<Database> OpenExisting(const DbConfig &config);
    // Throws NotTessaryDatabase unless the open database holds the Tessary schema.
    static void requireTessaryDatabase(Database &db);
    // True when the database (its current schema on PostgreSQL) holds no table at all.
    static bool holdsNoTables(Database &db);
    // "正在初始化,请稍候..." → upgrades → tasks → "初始化完成...". Throws DbError; refuses a
    // database without the schema. A read-only database only gets what needs no writing.
    static void InitializeDatabase(Database &db, const Session &session, const Progress &progress = {});
};
