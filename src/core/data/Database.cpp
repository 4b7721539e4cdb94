/*
 * Wraps one Qt SQL connection, to PostgreSQL or SQLite, under a name unique to each instance.
 * open() picks the driver and its options, and prepareSession() applies the settings each new
 * session needs. On PostgreSQL, exec() runs statements through server-side prepared statements
 * kept in m_kept, unless ServerStatements::makesStale says the statement could invalidate them.
 * Every failure passes through statementError(), which tells apart a lost connection (sticky in
 * m_lost until reconnect()), a read-only file, a locked file and other errors. Transactions nest
 * by counting in m_depth, and changes noted inside them wait in m_pending until the outermost
 * commit.
 */
#include "Database.h"
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include <libpq-fe.h>
#include <utility>

namespace {
// Atomic, so instances created on different threads still get distinct names ("tessary-0",
// "tessary-1", ...).
QAtomicInt s_connectionCounter;

QString errorText(const QSqlError &error)
{
    // Prefers the server's own message and falls back to Qt's combined text when the driver gave
    // none.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

// A file SQLite could write: the file and its folder (journal, -wal and -shm files live beside it).
bool sqliteFileWritable(const QString &path)
{
    // A missing file counts as writable when its folder is, because SQLite would create it there.
    const QFileInfo file(path);
    if (!file.exists())
        return QFileInfo(file.absolutePath()).isWritable();
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

// The server ended the session (shut down, restarted, or an administrator ended it) or the
// network went away: class 08 and 57P01-57P03, or libpq's own texts when no result came back.
bool isLostConnectionError(const QSqlError &error)
{
    // For PostgreSQL the native code is the SQLSTATE, so "08006" matches the class prefix "08".
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return true;
    const QString text = error.databaseText();
    return text.contains(QLatin1String("server closed the connection")) || text.contains(QLatin1String("no connection to the server"))
           || text.contains(QLatin1String("terminating connection"));
}

// True when the file's header says WAL (bytes 18 and 19 hold 2).
bool isWalFile(const QString &path)
{
    // An unreadable file, or one shorter than 20 bytes, reads as not WAL.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}
}

Database::Database(const DbConfig &config)
    : m_connectionName(QStringLiteral("tessary-%1").arg(s_connectionCounter.fetchAndAddRelaxed(1)))
    , m_config(config)
    , m_dialect(config.engine)
{
}

Database::~Database()
{
    // Removes the Qt connection so this name is not left registered after the object is gone.
    close();
}

void Database::open()
{
    // A second open() on an open instance returns without redoing the session settings.
    if (isOpen())
        return;
    QSqlDatabase db;
    if (m_config.isPostgres()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setDatabaseName(m_config.name);
        db.setUserName(m_config.user);
        // A libpq option: give up after 10 seconds instead of waiting on an unreachable host.
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        const QString &path = m_config.sqlitePath;
        // ":memory:" is never checked on disk; any other path is read-only when the file or its
        // folder cannot be written.
        m_readOnly = path != QLatin1String(":memory:") && !sqliteFileWritable(path);
        if (!m_readOnly) {
            db.setDatabaseName(path);
            // Waits up to 10000 ms for another connection's lock before a statement fails as busy.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else if (isWalFile(path) && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
            // A WAL database in a folder we cannot write: SQLite cannot create the -shm file it
            // needs for reading, so the file is read as immutable (nothing is pending in a -wal).
            db.setDatabaseName(QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded())
                               + QStringLiteral("?immutable=1"));
            // QSQLITE_OPEN_URI is what makes SQLite parse the file: URL and its immutable=1 query;
            // encoding the absolute path keeps spaces or '?' in it from breaking the URI.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(path);
            // Read-only, but it still waits for writers' locks like the writable case.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        }
    }
    // Numeric columns come back as 64-bit doubles.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        const QString detail = errorText(db.lastError());
        // The handle is released first because removeDatabase() complains about a connection still
        // in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DbError(QStringLiteral("数据库无法连接!"), detail);
    }
    // Runs only after a successful open, so every statement it sends has a live session.
    prepareSession();
}

// Settings every new connection gets, the first and any reconnected one.
void Database::prepareSession()
{
    // Prepared statements belong to a server session, so a new session must not reuse names
    // remembered from an earlier one.
    m_kept.forget();
    if (m_config.isPostgres()) {
        execRaw(QStringLiteral("SET client_encoding TO 'UTF8'"));
        execRaw(QStringLiteral("SET DateStyle TO 'ISO, YMD'"));
        if (!m_config.schema.isEmpty()) {
            // Schema names come from the configuration; quote them as identifiers.
            QString ident = m_config.schema;
            // Doubling embedded quotes keeps the name one quoted identifier: a"b becomes "a""b".
            ident.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            execRaw(QStringLiteral("SET search_path TO \"") + ident + QStringLiteral("\""));
        }
    } else {
        execRaw(QStringLiteral("PRAGMA foreign_keys = OFF"));
        execRaw(QStringLiteral("PRAGMA synchronous = NORMAL"));
        // A negative cache_size is in KiB, so -65536 means 64 MiB per connection.
        execRaw(QStringLiteral("PRAGMA cache_size = -65536"));
        execRaw(QStringLiteral("PRAGMA case_sensitive_like = OFF"));
        execRaw(QStringLiteral("PRAGMA temp_store = MEMORY"));
        // WAL is a lasting change to the file: only for a database that is already ours (a new
        // one gets it from Schema::create), never for a file of another program.
        if (!m_readOnly && tableExists(QStringLiteral("SchemaVersion")))
            useWriteAheadLog();
    }
}

void Database::reconnect()
{
    // Only PostgreSQL reconnects; for SQLite, or with no registered connection, this does nothing.
    if (!m_config.isPostgres() || !QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = connection();
    db.close();
    // Closing ended any server transaction, so the nesting state is reset and the pending changes
    // of uncommitted work are dropped.
    m_depth = 0;
    m_rollbackOnly = false;
    m_pending.clear();
    // A failed reopen leaves m_lost as it was, so statements keep reporting the lost connection.
    if (!db.open())
        throw DbError(lostConnectionMessage(), errorText(db.lastError()));
    m_lost = false;
    prepareSession();
}

bool Database::isConnectionLost() const
{
    // SQLite never reports a lost connection.
    if (!m_config.isPostgres() || !QSqlDatabase::contains(m_connectionName))
        return false;
    // Once a statement saw the session end, this stays true until reconnect() succeeds.
    if (m_lost)
        return true;
    // Not through isOpen(): the driver counts a broken connection as closed.
    const QVariant handle = connection().driver()->handle();
    const QByteArray type = handle.typeName();
    // Only a libpq handle is inspected; any other handle type reports the connection as not lost.
    if (type != "PGconn*" && type != "pg_conn*")
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    // A null handle or CONNECTION_BAD both mean the session is gone.
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

QString Database::lostConnectionMessage()
{
    return QStringLiteral("与数据库服务器的连接已断开，正在重新连接，暂时不能保存。请稍后再试。");
}

void Database::noteChange(const QString &kind, const QList<qint64> &ids, const QList<int> &storages)
{
    // The scope is the schema only on PostgreSQL; on SQLite it stays empty, so the JSON leaves it
    // out.
    DataChange change{kind, ids, storages, m_workstation, m_config.isPostgres() ? m_config.schema : QString()};
    // Outside a transaction the change is published at once on its own; inside one it is merged
    // into m_pending by kind.
    if (m_depth == 0) {
        publishChanges(*this, {change});
        return;
    }
    collectChange(m_pending, change);
}

void Database::useWriteAheadLog()
{
    // SQLite cannot change its journal mode inside a transaction, and an in-memory or read-only
    // database is left alone.
    if (m_dialect.isSqlite() && !m_readOnly && m_depth == 0 && m_config.sqlitePath != QLatin1String(":memory:"))
        execRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
}

QString Database::readOnlyMessage() const
{
    // Shows the absolute native path, so the user can see which folder needs write access.
    return QStringLiteral("数据库是只读的（数据目录不可写），无法修改数据: %1")
        .arg(QDir::toNativeSeparators(QFileInfo(m_config.sqlitePath).absoluteFilePath()));
}

void Database::requireWritable() const
{
    if (m_readOnly)
        throw DbError(readOnlyMessage());
}

DbError Database::statementError(const QSqlError &error, const QString &sql) const
{
    // m_lost is mutable so this const method can mark the session lost; exec() and
    // isConnectionLost() then report it until reconnect().
    if (m_dialect.isPostgres() && (isConnectionLost() || isLostConnectionError(error))) {
        m_lost = true;
        return DbError(lostConnectionMessage(), errorText(error) + QStringLiteral(": ") + sql);
    }
    // SQLITE_READONLY (8) and its extended codes: say why instead of the engine's text.
    const int sqliteCode = m_dialect.isSqlite() ? error.nativeErrorCode().toInt() & 0xff : 0;
    // The read-only explanation is given only when open() chose read-only mode.
    if (m_readOnly && sqliteCode == 8)
        return DbError(readOnlyMessage(), sql);
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6): another connection writes, or this one reads an older
    // state than the one it would write to. The engine's English text goes to the detail only.
    // BEGIN and COMMIT failures carry no code, only the engine's fixed text.
    const bool locked = sqliteCode == 5 || sqliteCode == 6
                        || (m_dialect.isSqlite() && error.databaseText().contains(QLatin1String("is locked")));
    if (locked)
        return DbError(QStringLiteral("数据库操作失败：数据库正被其他用户写入，请稍后再试。"),
                       errorText(error) + QStringLiteral(": ") + sql);
    // Every other error puts the engine's text in the message and the SQL in the detail.
    return DbError(QStringLiteral("数据库操作失败：") + errorText(error), sql);
}

void Database::close()
{
    {
        // The false argument looks the connection up without opening it; the block ends this
        // handle before removeDatabase() runs.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid() && db.isOpen())
            db.close();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    // Resets all per-session state so a later open() starts fresh; open() works out m_readOnly
    // again.
    m_depth = 0;
    m_kept.forget();
    m_rollbackOnly = false;
    m_readOnly = false;
    m_pending.clear();
}

bool Database::isOpen() const
{
    // An unregistered name reads as closed without asking Qt for it.
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params, bool forwardOnly) const
{
    // When the session was lost, the lost-connection message is shown instead of the generic one.
    if (!isOpen())
        throw DbError(isConnectionLost() ? lostConnectionMessage() : QStringLiteral("数据库无法连接!"), sql);
    if (m_dialect.isPostgres()) {
        // Whether a statement goes through the kept statements is decided by
        // ServerStatements::makesStale.
        if (!ServerStatements::makesStale(sql))
            return execKept(sql, params, forwardOnly);
        // Run as the driver runs it; what was prepared may no longer fit the tables.
        forgetKeptStatements();
    }
    // SQLite, and PostgreSQL statements that make kept ones stale, go through the driver with
    // positional binds in order.
    QSqlQuery query(connection());
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        throw statementError(query.lastError(), sql);
    for (const QVariant &value : params)
        query.addBindValue(value);
    if (!query.exec())
        throw statementError(query.lastError(), sql);
    return query;
}

QSqlQuery Database::execKept(const QString &sql, const QVariantList &params, bool forwardOnly) const
{
    // The loop runs at most twice: one retry after error 26000, and only outside a transaction.
    for (int attempt = 1;; ++attempt) {
        std::optional<QString> name = m_kept.find(sql);
        if (!name) {
            // Adding may push out an older entry; its server statement is deallocated before the
            // new one is prepared.
            name = m_kept.add(sql);
            if (!m_kept.evicted().isEmpty())
                runUnprepared(QStringLiteral("DEALLOCATE ") + m_kept.evicted(), sql);
            try {
                runUnprepared(QStringLiteral("PREPARE ") + *name + QStringLiteral(" AS ") + ServerStatements::numberedPlaceholders(sql),
                              sql);
            } catch (const DbError &) {
                // A failed PREPARE is not remembered, so the next call for this SQL tries to
                // prepare it again.
                m_kept.drop(sql);
                throw;
            }
        }
        QSqlQuery query(connection());
        query.setForwardOnly(forwardOnly);
        // Runs the kept statement by name, with the values put into the text by
        // ServerStatements::executeText.
        if (query.exec(ServerStatements::executeText(connection(), *name, params)))
            return query;
        // 26000: the session no longer has it (deallocated from the SQL console). Outside a
        // transaction it is prepared again; inside, the transaction has failed already.
        const bool gone = query.lastError().nativeErrorCode() == QLatin1String("26000");
        // All remembered names are forgotten, so the retry prepares this SQL afresh.
        if (gone)
            m_kept.forget();
        // Throws for any other error, inside a transaction, or when the retry also failed.
        if (!gone || m_depth > 0 || attempt > 1)
            throw statementError(query.lastError(), sql);
    }
}

void Database::runUnprepared(const QString &statement, const QString &sql) const
{
    QSqlQuery query(connection());
    if (!query.exec(statement))
        throw statementError(query.lastError(), sql);
}

void Database::forgetKeptStatements() const
{
    // With nothing remembered, no DEALLOCATE is sent.
    if (m_kept.isEmpty())
        return;
    m_kept.forget();
    QSqlQuery query(connection());
    query.exec(QStringLiteral("DEALLOCATE ALL"));    // fails only in a failed transaction or on a lost connection
}

void Database::execRaw(const QString &sql) const
{
    // Follows the same stale rule as exec(), then runs the text as given with no binding.
    if (m_dialect.isPostgres() && ServerStatements::makesStale(sql))
        forgetKeptStatements();
    QSqlQuery query(connection());
    if (!query.exec(sql))
        throw statementError(query.lastError(), sql);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query = exec(sql, params);
    // No row gives an invalid QVariant, whose toInt() is 0.
    if (query.next())
        return query.value(0);
    return {};
}

int Database::execAffected(const QString &sql, const QVariantList &params) const
{
    return exec(sql, params).numRowsAffected();
}

qint64 Database::insertReturningId(const QString &insertSql, const QString &keyColumn, const QVariantList &params) const
{
    // The key column is appended as a RETURNING clause, so insertSql must end where that clause
    // can follow.
    QSqlQuery query = exec(insertSql + QStringLiteral(" RETURNING ") + keyColumn, params);
    if (!query.next())
        throw DbError(QStringLiteral("数据库操作失败：新记录没有返回编号"), insertSql);
    return query.value(0).toLongLong();
}

bool Database::tableExists(const QString &table) const
{
    // The name is lowered because PostgreSQL folds unquoted names to lower case, and the search is
    // limited to current_schema(), which the search_path set in prepareSession() decides.
    if (m_dialect.isPostgres()) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                     "WHERE table_schema = current_schema() AND table_name = ?"),
                      {table.toLower()}).toInt() > 0;
    }
    return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = ?"),
                  {table.toLower()}).toInt() > 0;
}

void Database::beginTransaction()
{
    // Only the outermost begin checks the connection, clears leftover pending changes and starts a
    // server transaction.
    if (m_depth == 0) {
        if (isConnectionLost())
            throw DbError(lostConnectionMessage());
        m_pending.clear();
        if (!connection().transaction())
            throw statementError(connection().lastError(), QStringLiteral("BEGIN"));
        m_rollbackOnly = false;
    }
    // Every begin counts, so every commit or rollback must be paired with one.
    ++m_depth;
}

void Database::commitTransaction()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("数据库操作失败：没有进行中的事务"));
    // An inner commit only closes its level; the server commits with the outermost.
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    // An inner level rolled back, so the whole transaction is rolled back and the caller is told.
    if (m_rollbackOnly) {
        rollbackTransaction();
        throw DbError(QStringLiteral("数据库操作失败：事务已回滚"));
    }
    // Publishing before the commit makes the notification or log row part of the same transaction.
    if (!m_pending.isEmpty()) {
        // Inside the transaction: the notification (or log row) commits with the work or not at all.
        const QList<DataChange> changes = std::exchange(m_pending, {});
        publishChanges(*this, changes);
    }
    // The depth is cleared before committing, so a failed commit leaves no level open; the server
    // side is then rolled back explicitly.
    m_depth = 0;
    if (!connection().commit()) {
        const QSqlError error = connection().lastError();
        connection().rollback();
        throw statementError(error, QStringLiteral("COMMIT"));
    }
}

void Database::rollbackTransaction()
{
    // With no transaction this does nothing, so a Transaction destroyed after a failed commit
    // (depth already 0) is harmless.
    if (m_depth <= 0)
        return;
    if (m_depth > 1) {
        --m_depth;
        // An inner rollback cannot undo only its own work, so it marks the whole transaction for
        // rollback at the outermost commit.
        m_rollbackOnly = true;
        return;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    // Changes of rolled-back work are never published.
    m_pending.clear();
    connection().rollback();
}

QVariant Database::dateTimeParam(const QDateTime &value)
{
    // An invalid value binds as a NULL typed as text.
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant Database::dateParam(const QDate &value)
{
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // A date is written in the same text form as a date and time, with midnight as its time.
    return value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QDateTime Database::toDateTime(const QVariant &value)
{
    // Tries the stored text form, then ISO 8601, then the first 10 characters as a date alone;
    // when all three fail the result is an invalid QDateTime.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

static QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // Puts a backslash before each %, _ and backslash, so "5%_a" becomes "5\%\_a" and matches
        // literally.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString Database::likeContains(const QString &text)
{
    return QStringLiteral("%") + escapeLike(text) + QStringLiteral("%");
}

QString Database::likeStartsWith(const QString &text)
{
    return escapeLike(text) + QStringLiteral("%");
}

QString Database::likeEscape()
{
    // The patterns above rely on this clause; without it the backslashes are not treated as
    // escapes.
    return QStringLiteral(" ESCAPE '\\'");
}
