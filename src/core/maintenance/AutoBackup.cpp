#include "AutoBackup.h"
#include "data/Database.h"
#include "data/DbConfig.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace {

QString withSlash(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder.trimmed());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

bool folderUsable(const QString &folder)
{
    QFileInfo info(folder);
    if (!info.isDir())
        QDir().mkpath(folder);
    info.refresh();
    return info.isDir() && info.isWritable();
}

// Opens the copy read-only on a connection of its own and asks SQLite to check every page.
bool copyIsSound(const QString &path)
{
    const QString name = QStringLiteral("tessary-backup-check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool sound = false;
    {
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        check.setDatabaseName(path);
        check.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (check.open()) {
            QSqlQuery q(check);
            sound = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                    && q.value(0).toString() == QLatin1String("ok") && !q.next();
            q.finish();
            check.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

}

QString AutoBackup::freeBackupName(const QString &folder, const QDate &date)
{
    const QString stem = folder + QStringLiteral("Tessary") + date.toString(QStringLiteral("yyyyMMdd"));
    QString name = stem + QStringLiteral(".db");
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
    if (folderText.trimmed().isEmpty())
        return {Status::FolderUnusable, {}};
    const QString folder = withSlash(folderText);
    if (!folderUsable(folder))
        return {Status::FolderUnusable, {}};

    const QString partial = folder + QStringLiteral(".Tessary-") + QUuid::createUuid().toString(QUuid::Id128)
                            + QStringLiteral(".part");
    try {
        Database source(config);
        source.open();
        source.exec(QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(partial)});
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!copyIsSound(partial)) {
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
