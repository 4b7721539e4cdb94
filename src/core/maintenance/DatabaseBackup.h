#pragma once
#include "MaintenanceProgress.h"
#include <QDate>
#include <QString>

class Database;
struct DbConfig;
struct Session;

// 数据库备份 by hand: a verified copy of the database under a name the user chose. SQLite is
// copied online (other workstations may go on writing); PostgreSQL is dumped with pg_dump -Fc.
class DatabaseBackup
{
public:
    // ProgramDir + "Backup/Tessary" + yyyyMMdd + ".db" (".dump" on PostgreSQL).
    static QString defaultPath(const DbConfig &config, const QString &programDir, const QDate &date);
    // "db" or "dump".
    static QString suffix(const DbConfig &config);

    // Needs RightId::Backup (user 1 always may). The copy is written under a temporary name in the
    // target's folder (created when missing), checked (integrity and our schema version for SQLite,
    // the table list of pg_restore for a dump), and only then renamed onto target; an existing
    // target is replaced only when overwrite is set. Throws RuleError/DbError; a failed copy leaves
    // no file under the target's name.
    static void run(Database &db, const Session &session, const QString &target, bool overwrite,
                    const MaintenanceProgress &progress = {});

    static QString successMessage();                        // "文件备份成功!"
    static QString overwriteQuestion(const QString &file);   // 文件名为"<file>"的备份文件已经存在,是否覆盖?
};
