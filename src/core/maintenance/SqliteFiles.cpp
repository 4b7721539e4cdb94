/*
 * Inspects, copies and flushes SQLite database files apart from the program's own connection.
 * Reading goes through ReadOnlyConnection, which registers a uniquely named Qt connection and
 * removes it when it goes out of scope. inspect checks that the file exists and has the header,
 * then inspectOpen checks the schema version table and the integrity of every page. copyDatabase
 * and copyFile both write with VACUUM INTO, then fsync the result through flushToDisk and remove
 * the target on any failure. partialName and usableFolder supply the temporary name and the target
 * folder.
 */
#include "SqliteFiles.h"
#include "data/Database.h"
#include "data/Schema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <fcntl.h>
#include <unistd.h>

namespace SqliteFiles {

namespace {

// A read-only connection of its own to a file that is not the program's database.
class ReadOnlyConnection
{
public:
    explicit ReadOnlyConnection(const QString &path)
        : m_name(QStringLiteral("tessary-file-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Read-only keeps inspection from creating or changing the file; the ten-second busy
        // timeout gives a writer on another connection time to finish.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        m_open = db.open();
    }
    ~ReadOnlyConnection()
    {
        {
            // The handle is scoped so it is released before removeDatabase, which warns when a
            // connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    // Runs the statement; false when it fails.
    bool exec(QSqlQuery &query, const QString &sql, const QVariantList &params = {}) const
    {
        query = QSqlQuery(QSqlDatabase::database(m_name, false));
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            return false;
        for (const QVariant &p : params)
            query.addBindValue(p);
        return query.exec();
    }

private:
    QString m_name;
    bool m_open = false;
};

bool hasSqliteHeader(const QString &path)
{
    QFile file(path);
    // The first 16 bytes must match the text plus its terminating zero, which QByteArray(..., 16)
    // includes.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

Inspection inspectOpen(const ReadOnlyConnection &db)
{
    QSqlQuery q;
    if (!db.exec(q, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'SchemaVersion'"))
        || !q.next())
        return {Content::Damaged, 0};
    if (q.value(0).toInt() == 0)
        return {Content::Foreign, 0};
    if (!db.exec(q, QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")) || !q.next())
        return {Content::Damaged, 0};
    const int version = intValue(q.value(0));
    if (version <= 0)
        return {Content::Foreign, version};
    if (version > Schema::CurrentVersion)
        return {Content::Newer, version};
    // Every page is read: a copy cut short or a flipped sector shows up here.
    if (!db.exec(q, QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")
        || q.next())
        return {Content::Damaged, version};
    return {Content::Ours, version};
}

}

Inspection inspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {Content::Missing, 0};
    if (!hasSqliteHeader(path))
        return {Content::NotSqlite, 0};
    const ReadOnlyConnection db(path);
    if (!db.isOpen())
        return {Content::Damaged, 0};
    return inspectOpen(db);
}

QString partialName(const QString &folder)
{
    // For example, folder "/b/" gives "/b/.Tessary-" followed by 32 hex digits and ".part". The
    // leading dot hides the file, and the random id keeps concurrent copies apart.
    return folder + QStringLiteral(".Tessary-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
}

void copyDatabase(Database &source, const QString &path)
{
    try {
        // SQLite's VACUUM INTO refuses a target file that already holds data, so path should be a
        // fresh name such as a partialName.
        source.exec(QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(path)});
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    if (!flushToDisk(path)) {
        QFile::remove(path);
        throw DbError(QStringLiteral("数据库副本无法写入磁盘: %1").arg(QDir::toNativeSeparators(path)));
    }
}

void copyFile(const QString &sourcePath, const QString &path)
{
    const ReadOnlyConnection db(sourcePath);
    QSqlQuery q;
    const bool copied = db.isOpen() && db.exec(q, QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(path)});
    // Read before the check. When the connection did not open, q never ran and the text is empty.
    const QString reason = q.lastError().text();
    if (!copied || !flushToDisk(path)) {
        QFile::remove(path);
        throw DbError(QStringLiteral("无法复制数据库文件: %1").arg(QDir::toNativeSeparators(sourcePath)), reason);
    }
}

bool flushToDisk(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opened read-only: fsync works on any open descriptor, and a folder can be opened this way
    // too.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString usableFolder(const QString &folderText)
{
    if (folderText.trimmed().isEmpty())
        return {};
    QString folder = QDir::fromNativeSeparators(folderText.trimmed());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // A failing mkpath is not reported here; the isDir check below turns it into an empty result.
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable() ? folder : QString();
}

}
