#pragma once
#include <QString>
#include <functional>

class Database;
struct Session;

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

    // Creates the schema in an empty database (PostgreSQL, or an empty SQLite file).
    static void ensureSchema(Database &db);
    // "正在初始化,请稍候..." → upgrades → tasks → "初始化完成...". Throws DbError.
    static void InitializeDatabase(Database &db, const Session &session, const Progress &progress = {});
};
