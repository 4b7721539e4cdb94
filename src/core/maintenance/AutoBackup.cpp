/*
 * Copies a local SQLite database into a backup folder under a dated name not yet taken. Server
 * databases and missing files are reported without copying. Otherwise a partial copy is written,
 * inspected, and renamed into place only when it is recognised as this program's database.
 */
#include "AutoBackup.h"
#include "data/Database.h"
#include "data/DbConfig.h"
#include "SqliteFiles.h"
#include <QFile>
#include <QFileInfo>

QString AutoBackup::freeBackupName(const QString &folder, const QDate &date)
{
    const QString stem = folder + QStringLiteral("Tessary") + date.toString(QStringLiteral("yyyyMMdd"));
    QString name = stem + QStringLiteral(".db");
    // When Tessary<day>.db and Tessary<day>1.db already exist, the loop returns Tessary<day>2.db.
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = stem + QString::number(n) + QStringLiteral(".db");
    return name;
}

QString AutoBackup::folderMessage()
{
    return QStringLiteral("文件自动备份目录有误,请在选项窗口修改!");
}

AutoBackup::Result AutoBackup::run(const DbConfig &config, const QString &folderText, const QDate &date)
{
    if (config.isPostgres())
        return {Status::ServerDatabase, {}};
    if (!QFileInfo::exists(config.sqlitePath))
        return {Status::NoDatabase, {}};
    const QString folder = SqliteFiles::usableFolder(folderText);
    if (folder.isEmpty())
        return {Status::FolderUnusable, {}};

    const QString partial = SqliteFiles::partialName(folder);
    {
        // The block closes the source connection before the copy is inspected.
        Database source(config);
        source.open();
        SqliteFiles::copyDatabase(source, partial);
    }
    if (SqliteFiles::inspect(partial).content != SqliteFiles::Content::Ours) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("自动备份的数据库副本校验失败,未保存!"));
    }
    // rename() never replaces an existing file; should another program take the name between
    // the look-up and the rename, the next free name is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = freeBackupName(folder, date);
        if (QFile::rename(partial, target))
            return {Status::Done, target};
    }
    QFile::remove(partial);
    return {Status::FolderUnusable, {}};
}
