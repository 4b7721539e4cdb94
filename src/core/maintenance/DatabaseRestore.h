#pragma once
#include "MaintenanceProgress.h"
#include <QString>
#include <QStringList>

class Database;
struct Session;

// 数据库恢复: puts a backup in the place of the database, keeping the current one.
// SQLite: the current file is renamed to "Tessary" + n + ".db" beside it (n random, never an
// existing name) and a copy of the backup is moved into its place. PostgreSQL: pg_restore --clean
// into the configured database (schema) in one transaction.
class DatabaseRestore
{
public:
    struct Result
    {
        QString keptPath;   // SQLite: where the database before the restore now is
    };

    // Refuses, with the message the user sees and without changing anything, what must not be
    // restored: no file chosen, a missing file, a file that is not a backup of this program (or of
    // a newer one), a damaged file, the live database itself. Needs RightId::Restore (or user 1).
    static void check(Database &db, const Session &session, const QString &file);

    // check(), then refuses while other workstations use the database; then restores, reconnects
    // db and runs the start-up work on it. Throws RuleError/DbError; on failure the database is
    // the one before (and db is open again).
    static Result run(Database &db, const Session &session, const QString &file, const MaintenanceProgress &progress = {});

    // The backup files (*.db, or *.dump on PostgreSQL) in the folder, newest first.
    static QStringList backupFiles(const QString &folder, bool postgres);
    // "Tessary" + n + ".db" in the folder (ending with '/'), n from 0 to 999, not an existing file.
    static QString keptName(const QString &folder);

    static QString doneMessage();   // "数据恢复完毕,请重新登录系统!"
};
