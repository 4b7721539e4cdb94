/*
 * Makes a backup by hand. run checks the right, the target name and the overwrite choice, then
 * writes the copy under a temporary name in the target's folder, by pg_dump or by an SQLite copy.
 * It verifies that copy and only then renames it onto the target. A failed verification or rename
 * removes the partial file, so the target name never receives an unverified copy. The other
 * functions supply the default file name, the file suffix and the messages the user sees.
 */
#include "DatabaseBackup.h"
#include "MaintenanceAccess.h"
#include "PgTools.h"
#include "SqliteFiles.h"
#include "data/Database.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Dumps in pg_dump's custom format to the partial file, limited to the schema when one is
// configured. It then reads the archive's table list back and requires every system table under
// the current schema; a dump that cannot be listed or lacks one of them counts as failed.
void dumpServerDatabase(Database &db, const QString &partial, const MaintenanceProgress &progress)
{
    const DbConfig &config = db.config();
    const QString schema = MaintenanceAccess::currentSchema(db);
    QStringList args = PgTools::connectionArguments(config);
    args << QStringLiteral("--format=custom") << QStringLiteral("--file") << partial;
    if (!config.schema.isEmpty())
        args << QStringLiteral("--schema") << schema;
    const PgTools::Outcome dump = PgTools::run(QStringLiteral("pg_dump"), args, progress, QStringLiteral("正在备份数据库..."));
    if (!dump.ok()) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("数据库备份失败:\n") + dump.errors);
    }
    if (progress)
        progress(QStringLiteral("正在校验备份文件..."));
    const std::optional<QStringList> tables = PgTools::dumpedTables(partial);
    bool complete = tables.has_value();
    for (const QString &table : PgTools::systemTables())
        complete = complete && tables->contains(schema + QLatin1Char('.') + table);
    if (!complete) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("备份文件校验失败（pg_restore 读不出其中的数据表），未保存!"));
    }
}

void copySqliteDatabase(Database &db, const QString &partial, const MaintenanceProgress &progress)
{
    if (progress)
        progress(QStringLiteral("正在备份数据库..."));
    SqliteFiles::copyDatabase(db, partial);
    if (progress)
        progress(QStringLiteral("正在校验备份文件..."));
    if (SqliteFiles::inspect(partial).content != SqliteFiles::Content::Ours) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("备份的数据库副本校验失败，未保存!"));
    }
}

}

QString DatabaseBackup::suffix(const DbConfig &config)
{
    return config.isPostgres() ? QStringLiteral("dump") : QStringLiteral("db");
}

QString DatabaseBackup::defaultPath(const DbConfig &config, const QString &programDir, const QDate &date)
{
    QString dir = QDir::fromNativeSeparators(programDir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("Backup/Tessary") + date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.') + suffix(config);
}

QString DatabaseBackup::successMessage()
{
    return QStringLiteral("文件备份成功!");
}

QString DatabaseBackup::overwriteQuestion(const QString &file)
{
    return QStringLiteral("文件名为\"%1\"的备份文件已经存在,是否覆盖?").arg(file);
}

void DatabaseBackup::run(Database &db, const Session &session, const QString &targetText, bool overwrite,
                         const MaintenanceProgress &progress)
{
    MaintenanceAccess::requireBackupRight(session);
    if (targetText.trimmed().isEmpty())
        throw RuleError(QStringLiteral("请输入备份文件名!"));
    const QFileInfo target(QDir::fromNativeSeparators(targetText.trimmed()));
    const QString targetPath = target.absoluteFilePath();
    if (target.isDir())
        throw RuleError(QStringLiteral("%1 是一个文件夹，请输入备份文件名!").arg(shown(targetPath)));
    // Copying onto the live SQLite file would overwrite the database being copied. Canonical paths
    // resolve links and relative spellings, but only for a file that exists, hence the exists()
    // test.
    if (db.dialect().isSqlite() && target.exists() && target.canonicalFilePath() == QFileInfo(db.config().sqlitePath).canonicalFilePath())
        throw RuleError(QStringLiteral("不能备份到正在使用的数据库文件 %1，请换一个文件名!").arg(shown(targetPath)));
    if (target.exists() && !overwrite)
        throw RuleError(QStringLiteral("备份文件 %1 已经存在，未覆盖。").arg(shown(targetPath)));
    const QString folder = SqliteFiles::usableFolder(target.absolutePath());
    if (folder.isEmpty())
        throw RuleError(QStringLiteral("备份目录 %1 无法创建或不可写入!").arg(shown(target.absolutePath())));

    // The temporary file sits in the target's own folder, so the final rename stays within one
    // file system.
    const QString partial = SqliteFiles::partialName(folder);
    if (db.dialect().isPostgres())
        dumpServerDatabase(db, partial, progress);
    else
        copySqliteDatabase(db, partial, progress);

    // Only now does the chosen name change: an atomic rename, replacing the old file when allowed.
    std::error_code error;
    // std::filesystem::rename replaces an existing target, while QFile::rename refuses one. The
    // non-overwrite path therefore cannot clobber a file that appeared after the exists() check
    // above; that refusal is reported as file_exists.
    if (overwrite)
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(targetPath).toStdString(), error);
    else if (!QFile::rename(partial, targetPath))
        error = std::make_error_code(std::errc::file_exists);
    if (error) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("备份文件无法保存为 %1").arg(shown(targetPath)), QString::fromStdString(error.message()));
    }
    SqliteFiles::flushToDisk(folder);
}
