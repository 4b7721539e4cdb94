#pragma once
#include <QDate>
#include <QString>

struct DbConfig;

// The copy of the database made when the program closes (AutoBack = "1").
class AutoBackup
{
public:
    enum class Status {
        Done,            // path holds the new, verified copy
        FolderUnusable,  // the folder cannot be created or written: message() tells the user
        ServerDatabase,  // PostgreSQL keeps no database file here: nothing was copied
        NoDatabase,      // the database file does not exist: nothing to copy
    };
    struct Result
    {
        Status status = Status::Done;
        QString path;
    };

    // "Tessary" + yyyyMMdd + ".db"; when taken "Tessary" + yyyyMMdd + N + ".db", N = 1, 2, ...:
    // the first name not present in the folder (which must end with '/').
    static QString freeBackupName(const QString &folder, const QDate &date);

    // Copies the database into the folder (created with its parents when missing) under the first
    // free name. The copy is written under a temporary name through SQLite's own backup, checked
    // with PRAGMA integrity_check and only then renamed; an existing file is never overwritten.
    // Throws DbError when the copy cannot be made or fails its check (nothing is left behind).
    static Result run(const DbConfig &config, const QString &folder, const QDate &date);

    // "文件自动备份目录有误,请在选项窗口修改!"
    static QString folderMessage();
};
