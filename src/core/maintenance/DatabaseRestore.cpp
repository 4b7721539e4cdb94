/*
 * Restores a backup in place of the live database. check validates the chosen file without
 * changing anything: for SQLite it inspects the file and rejects the live file, foreign, newer or
 * damaged ones; for PostgreSQL it asks pg_restore for the archive's tables and schema version. run
 * then either swaps the SQLite file by a pair of renames or runs pg_restore after counting other
 * connections, then reopens db and runs the start-up initialisation. On failure the catch block
 * reconnects a closed db before rethrowing the original error.
 */
#include "DatabaseRestore.h"
#include "MaintenanceAccess.h"
#include "PgTools.h"
#include "SqliteExclusiveUse.h"
#include "SqliteFiles.h"
#include "data/Database.h"
#include "data/DatabaseStartup.h"
#include "data/Schema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

QString untouched()
{
    return QStringLiteral("数据库未作任何改动。");
}

QString newerMessage(int version)
{
    return QStringLiteral("备份文件来自更新版本的程序（数据库版本 %1，本程序为 %2），不能恢复。").arg(version).arg(Schema::CurrentVersion)
           + untouched();
}

void checkSqliteFile(Database &db, const QString &file)
{
    const QString live = QFileInfo(db.config().sqlitePath).canonicalFilePath();
    // An empty canonical path means the live file cannot be resolved. The isEmpty test keeps such
    // a path from matching another unresolvable one.
    if (!live.isEmpty() && QFileInfo(file).canonicalFilePath() == live)
        throw RuleError(QStringLiteral("所选文件就是正在使用的数据库，不能用它恢复。") + untouched());
    const SqliteFiles::Inspection inspection = SqliteFiles::inspect(file);
    switch (inspection.content) {
    case SqliteFiles::Content::Ours:
        return;
    case SqliteFiles::Content::Missing:
        throw RuleError(QStringLiteral("您输入的备份文件不存在,请重新选择!"));
    case SqliteFiles::Content::NotSqlite:
        throw RuleError(QStringLiteral("所选文件不是数据库备份文件。") + untouched());
    case SqliteFiles::Content::Foreign:
        throw RuleError(QStringLiteral("所选文件不是本程序的数据库备份。") + untouched());
    case SqliteFiles::Content::Newer:
        throw RuleError(newerMessage(inspection.version));
    case SqliteFiles::Content::Damaged:
        throw RuleError(QStringLiteral("备份文件已损坏（完整性检查未通过），不能恢复。") + untouched());
    }
}

void checkDump(Database &db, const QString &file)
{
    const std::optional<QStringList> tables = PgTools::dumpedTables(file);
    if (!tables)
        throw RuleError(QStringLiteral("所选文件不是数据库备份文件（pg_restore 无法读取）。") + untouched());
    const QString schema = MaintenanceAccess::currentSchema(db);
    for (const QString &table : PgTools::systemTables()) {
        if (!tables->contains(schema + QLatin1Char('.') + table))
            throw RuleError(QStringLiteral("所选文件不是本数据库（%1）的备份。").arg(schema) + untouched());
    }
    const int version = PgTools::dumpedSchemaVersion(file, schema);
    if (version <= 0)
        throw RuleError(QStringLiteral("所选文件不是本数据库（%1）的备份。").arg(schema) + untouched());
    if (version > Schema::CurrentVersion)
        throw RuleError(newerMessage(version));
}

void reopen(Database &db, const Session &session, const MaintenanceProgress &progress)
{
    db.open();
    DatabaseStartup::InitializeDatabase(db, session, progress);
}

// Puts the checked backup in place of the SQLite file; db is closed on entry.
QString replaceSqliteFile(Database &db, const QString &file, const MaintenanceProgress &progress)
{
    const QString livePath = QFileInfo(db.config().sqlitePath).absoluteFilePath();
    const QString folder = QFileInfo(livePath).absolutePath() + QLatin1Char('/');
    if (progress)
        progress(QStringLiteral("正在复制备份文件..."));
    // The backup is copied beside the live file before the exclusive check, so the later rename
    // stays within one folder. The copy is removed again if the database turns out to be in use.
    const QString partial = SqliteFiles::partialName(folder);
    SqliteFiles::copyFile(file, partial);
    try {
        SqliteExclusiveUse exclusive(livePath, QStringLiteral("其他工作站正在使用数据库，无法恢复。请让其他用户退出系统后再试。")
                                                   + untouched());
        exclusive.detachFile();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // From here on a workstation starting up could open the file before it is renamed; it then
    // works on the kept database and the next restore or compaction finds it connected.
    const QString kept = DatabaseRestore::keptName(folder);
    // The live file is moved aside first and the copy moved in second. If the second rename fails,
    // the first is reversed, so the database path stays empty only between the two renames.
    if (!QFile::rename(livePath, kept)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("当前数据库无法改名保存，未恢复。") + untouched());
    }
    if (!QFile::rename(partial, livePath)) {
        QFile::rename(kept, livePath);
        QFile::remove(partial);
        throw DbError(QStringLiteral("备份文件无法放到数据库的位置，未恢复。") + untouched());
    }
    SqliteFiles::flushToDisk(folder);
    return kept;
}

void restoreDump(Database &db, const QString &file, const MaintenanceProgress &progress)
{
    // Idle sessions count as well: pg_restore --clean drops the tables they read.
    const int others = intValue(db.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND backend_type = 'client backend'")));
    // The count leaves out this connection's own backend and every process that is not a client
    // backend, so 0 means db is the only client session.
    if (others > 0) {
        throw RuleError(QStringLiteral("还有 %1 个其他连接正在使用数据库，无法恢复。请让其他用户退出系统后再试。").arg(others)
                        + untouched());
    }
    QStringList args = PgTools::connectionArguments(db.config());
    // With --single-transaction and --exit-on-error, the first error rolls the whole restore back,
    // so a failed run leaves the previous contents.
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges") << QStringLiteral("--exit-on-error") << file;
    // db is closed before pg_restore starts, so no session of this program stays on the tables
    // being dropped and recreated. From here a failure leaves db closed, and run's catch block
    // reopens it.
    db.close();
    const PgTools::Outcome outcome = PgTools::run(QStringLiteral("pg_restore"), args, progress, QStringLiteral("正在恢复数据库..."));
    if (!outcome.ok())
        throw DbError(QStringLiteral("数据恢复失败，") + untouched() + QLatin1Char('\n') + outcome.errors);
}

}

void DatabaseRestore::check(Database &db, const Session &session, const QString &fileText)
{
    MaintenanceAccess::requireRestoreRight(session);
    const QString file = QDir::fromNativeSeparators(fileText.trimmed());
    if (file.isEmpty())
        throw RuleError(QStringLiteral("请选择备份文件!"));
    if (!QFileInfo(file).isFile())
        throw RuleError(QStringLiteral("您输入的备份文件不存在,请重新选择!"));
    if (db.dialect().isPostgres())
        checkDump(db, file);
    else
        checkSqliteFile(db, file);
}

DatabaseRestore::Result DatabaseRestore::run(Database &db, const Session &session, const QString &fileText,
                                             const MaintenanceProgress &progress)
{
    if (progress)
        progress(QStringLiteral("正在检查备份文件..."));
    check(db, session, fileText);
    const QString file = QFileInfo(QDir::fromNativeSeparators(fileText.trimmed())).absoluteFilePath();
    Result result;
    try {
        if (db.dialect().isPostgres()) {
            restoreDump(db, file, progress);
        } else {
            db.close();
            result.keptPath = replaceSqliteFile(db, file, progress);
        }
    } catch (...) {
        // The database is the one before: connect to it again, then report the first failure.
        if (!db.isOpen()) {
            try {
                // A DbError while reconnecting is dropped so that the rethrow below reports the
                // original failure; exceptions of other types from reopen escape instead.
                reopen(db, session, {});
            } catch (const DbError &) {
            }
        }
        throw;
    }
    reopen(db, session, progress);
    return result;
}

QStringList DatabaseRestore::backupFiles(const QString &folder, bool postgres)
{
    const QString pattern = postgres ? QStringLiteral("*.dump") : QStringLiteral("*.db");
    QStringList files;
    // QDir::Time sorts by modification time, newest first.
    const QFileInfoList entries = QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : entries)
        files << info.absoluteFilePath();
    return files;
}

QString DatabaseRestore::keptName(const QString &folder)
{
    auto name = [&folder](int n) { return folder + QStringLiteral("Tessary") + QString::number(n) + QStringLiteral(".db"); };
    // Up to 50 random numbers from 0 to 999 are tried first. Only if all of them hit existing
    // files does a scan from 0 upward take the first free number; with all 1000 taken it throws.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QString candidate = name(int(QRandomGenerator::global()->bounded(1000)));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    for (int n = 0; n < 1000; ++n) {
        if (!QFileInfo::exists(name(n)))
            return name(n);
    }
    throw DbError(QStringLiteral("数据库目录中 Tessary0.db 到 Tessary999.db 都已存在，无法保存当前数据库。") + untouched());
}

QString DatabaseRestore::doneMessage()
{
    return QStringLiteral("数据恢复完毕,请重新登录系统!");
}
