/*
 * Implements tessary-admin backup, restore and compact. Each one checks its arguments, opens the
 * database, hands the work to the matching maintenance class and prints that class's message.
 * backup and restore take exactly one file argument; backup refuses to replace an existing file
 * unless --force is given.
 */
#include "AdminContext.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseCompaction.h"
#include "maintenance/DatabaseRestore.h"
#include <QDir>
#include <QFileInfo>

namespace {

// The one FILE argument of backup/restore (options aside); empty after the usage text.
QString fileArgument(AdminContext &ctx, const QString &usage)
{
    // Every argument that does not start with "--" counts as a file; exactly one is accepted.
    QStringList files;
    for (const QString &arg : std::as_const(ctx.args)) {
        if (!arg.startsWith(QLatin1String("--")))
            files << arg;
    }
    if (files.size() != 1) {
        ctx.err << "用法: tessary-admin " << usage << "\n";
        return {};
    }
    // Made absolute against the current directory.
    return QFileInfo(files.first()).absoluteFilePath();
}

int runBackup(AdminContext &ctx)
{
    const QString file = fileArgument(ctx, QStringLiteral("backup 文件 [--force]"));
    if (file.isEmpty())
        return 2;
    const bool force = ctx.hasFlag(QStringLiteral("--force"));
    // An existing file is refused here unless --force is given; force is passed on as well.
    if (QFileInfo::exists(file) && !force) {
        ctx.err << "错误: 备份文件 " << QDir::toNativeSeparators(file) << " 已经存在，要覆盖请加 --force\n";
        return 1;
    }
    // Backup opens the database for reading only, so it also works in a read-only data folder.
    DatabaseBackup::run(ctx.openDatabase(AdminContext::Access::Read), ctx.session, file, force);
    ctx.out << DatabaseBackup::successMessage() << " " << QDir::toNativeSeparators(file) << "\n";
    return 0;
}

int runRestore(AdminContext &ctx)
{
    const QString file = fileArgument(ctx, QStringLiteral("restore 文件"));
    if (file.isEmpty())
        return 2;
    // Restore opens the database for writing.
    const DatabaseRestore::Result result = DatabaseRestore::run(ctx.openDatabase(), ctx.session, file);
    ctx.out << DatabaseRestore::doneMessage() << "\n";
    // When the restore kept the previous database, its path is reported.
    if (!result.keptPath.isEmpty())
        ctx.out << "恢复前的数据库已保存为 " << QDir::toNativeSeparators(result.keptPath) << "\n";
    return 0;
}

int runCompact(AdminContext &ctx)
{
    // compact takes no arguments at all.
    if (!ctx.args.isEmpty()) {
        ctx.err << "用法: tessary-admin compact\n";
        return 2;
    }
    DatabaseCompaction::run(ctx.openDatabase(), ctx.session);
    ctx.out << DatabaseCompaction::doneMessage() << "\n";
    return 0;
}

AdminCommandRegistration backupCommand({QStringLiteral("backup"), QStringLiteral("backup 文件 [--force]  备份数据库（SQLite 为 .db，PostgreSQL 为 pg_dump 的 .dump；--force 覆盖已有文件）"), runBackup});
AdminCommandRegistration restoreCommand({QStringLiteral("restore"), QStringLiteral("restore 文件          由备份文件恢复数据库（SQLite 保留原数据库为 Tessary<n>.db）"), runRestore});
AdminCommandRegistration compactCommand({QStringLiteral("compact"), QStringLiteral("compact              压缩数据库"), runCompact});
}
