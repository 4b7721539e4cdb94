#pragma once
#include "MaintenanceProgress.h"
#include <QString>

class Database;
struct Session;

// 数据库压缩: SQLite rebuilds the file without its free pages (VACUUM), which needs the file to
// itself; PostgreSQL runs VACUUM (ANALYZE).
class DatabaseCompaction
{
public:
    // Needs a login. SQLite: refuses (RuleError) while other connections hold the file; db is
    // closed for the work and open again afterwards. Throws DbError when the work fails.
    static void run(Database &db, const Session &session, const MaintenanceProgress &progress = {});
    static QString doneMessage();   // "数据库压缩成功!"
};
