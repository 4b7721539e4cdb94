/*
 * Compacts the database. PostgreSQL runs VACUUM (ANALYZE) on the open connection. SQLite closes
 * db, vacuums through an exclusive connection to the file, and reopens db whether the vacuum
 * succeeded or threw.
 */
#include "DatabaseCompaction.h"
#include "MaintenanceAccess.h"
#include "SqliteExclusiveUse.h"
#include "data/Database.h"
#include <QFileInfo>

void DatabaseCompaction::run(Database &db, const Session &session, const MaintenanceProgress &progress)
{
    MaintenanceAccess::requireLogin(session);
    db.requireWritable();
    if (progress)
        progress(QStringLiteral("正在压缩数据库..."));
    if (db.dialect().isPostgres()) {
        db.execRaw(QStringLiteral("VACUUM (ANALYZE)"));
        return;
    }
    const QString path = QFileInfo(db.config().sqlitePath).absoluteFilePath();
    db.close();
    try {
        SqliteExclusiveUse exclusive(path, QStringLiteral("其他工作站正在使用数据库，无法压缩。请让其他用户退出系统后再试。"));
        exclusive.exec(QStringLiteral("VACUUM"));
    } catch (...) {
        db.open();
        throw;
    }
    db.open();
}

QString DatabaseCompaction::doneMessage()
{
    return QStringLiteral("数据库压缩成功!");
}
