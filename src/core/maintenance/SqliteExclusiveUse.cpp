#include "SqliteExclusiveUse.h"
#include "data/DbError.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

SqliteExclusiveUse::SqliteExclusiveUse(const QString &path, const QString &refusal)
    : m_name(QStringLiteral("tessary-exclusive-") + QUuid::createUuid().toString(QUuid::Id128))
{
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A short wait only: a workstation that is merely writing gets a moment to finish.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        opened = db.open();
    }
    if (!opened) {
        const QString reason = QSqlDatabase::database(m_name, false).lastError().text();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("数据库无法连接!"), reason);
    }
    try {
        // In WAL mode every open connection keeps a shared lock on the file, so the exclusive lock
        // is refused while any other connection is open, not only while one writes.
        exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        exec(QStringLiteral("BEGIN EXCLUSIVE"));
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        throw RuleError(refusal, e.detail());
    }
}

SqliteExclusiveUse::~SqliteExclusiveUse()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void SqliteExclusiveUse::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql))
        throw DbError(QStringLiteral("数据库操作失败：") + q.lastError().text(), sql);
    while (q.next()) {
    }
}

void SqliteExclusiveUse::detachFile()
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) || !q.next()
        || q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("数据库日志无法合并，未作任何改动。"), q.lastError().text());
    q.finish();
    // Back to normal locking: the next read gives the lock up and removes the journal file.
    exec(QStringLiteral("PRAGMA locking_mode = NORMAL"));
    exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}
