#pragma once
#include "ChangeFeed.h"
#include "DbConfig.h"
#include "DbError.h"
#include "ServerStatements.h"
#include "SqlDialect.h"
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// One connection to the program's database. Each instance owns its own Qt connection name, so
// several can live side by side (tests, the command-line tool, concurrent workers).
// Every value goes in as a bound parameter; every failure comes out as a DbError.
class Database
{
public:
    explicit Database(const DbConfig &config);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Throws DbError. An SQLite file whose file or folder cannot be written is opened read-only.
    void open();
    void close();
    bool isOpen() const;
    // SQLite opened read-only: every write fails with readOnlyMessage().
    bool isReadOnly() const { return m_readOnly; }
    QString readOnlyMessage() const;
    // Throws DbError(readOnlyMessage()) for a read-only database.
    void requireWritable() const;
    // SQLite: switches a database of ours to write-ahead logging (outside a transaction).
    void useWriteAheadLog();
    const DbConfig &config() const { return m_config; }
    const SqlDialect &dialect() const { return m_dialect; }
    QSqlDatabase connection() const;

    // Prepares, binds the values in order and executes. Throws DbError on failure.
    // A forward-only result on PostgreSQL streams rows and is dropped when the connection runs
    // another statement; a result read while other statements run (lazy grid models) passes
    // forwardOnly = false there.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {}, bool forwardOnly = true) const;
    // Runs a statement without parameters (DDL, statements the SQL console runs as typed).
    void execRaw(const QString &sql) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const;
    // Number of rows an UPDATE/DELETE changed.
    int execAffected(const QString &sql, const QVariantList &params = {}) const;
    // INSERT that returns the new auto key ("INSERT ... RETURNING key" on both engines).
    qint64 insertReturningId(const QString &insertSql, const QString &keyColumn, const QVariantList &params) const;
    bool tableExists(const QString &table) const;

    // Transaction nesting: only the outermost level talks to the server.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const { return m_depth; }

    // Records a change other workstations are told about when the outermost transaction commits
    // (at once outside a transaction); a rollback forgets it. Document kinds use their
    // command-line names, see ChangeKinds for the others.
    void noteChange(const QString &kind, const QList<qint64> &ids = {}, const QList<int> &storages = {});
    // The id changes are signed with: this process's, unless a test plays several workstations.
    QString workstationId() const { return m_workstation; }
    void setWorkstationId(const QString &id) { m_workstation = id; }

    // PostgreSQL: the server closed the connection (restarted, or the network went away). Until
    // reconnect() succeeds every statement fails with lostConnectionMessage().
    bool isConnectionLost() const;
    static QString lostConnectionMessage();
    // Opens the connection again with the same settings. Throws DbError.
    void reconnect();

    // Values for date columns: "yyyy-MM-dd HH:mm:ss" text; PostgreSQL casts it to timestamp.
    static QVariant dateTimeParam(const QDateTime &value);
    static QVariant dateParam(const QDate &value);
    // Reads a date column of either engine (text on SQLite, timestamp on PostgreSQL).
    static QDateTime toDateTime(const QVariant &value);
    // "%text%" with the LIKE wildcards of the text escaped; use with " LIKE ? ESCAPE '\\'".
    static QString likeContains(const QString &text);
    static QString likeStartsWith(const QString &text);
    static QString likeEscape();    // the SQL text " ESCAPE '\\'"

    // The error to throw for a statement that failed outside exec() (a query prepared once and
    // run many times): a lost connection, a locked SQLite file and the rest told apart as exec() does.
    DbError statementError(const QSqlError &error, const QString &sql) const;

private:
    void prepareSession();
    // PostgreSQL: runs sql through the statements this session keeps prepared.
    QSqlQuery execKept(const QString &sql, const QVariantList &params, bool forwardOnly) const;
    void runUnprepared(const QString &statement, const QString &sql) const;
    void forgetKeptStatements() const;
    QString m_connectionName;
    DbConfig m_config;
    SqlDialect m_dialect;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_readOnly = false;
    mutable bool m_lost = false;    // a statement failed because the server ended the session
    QString m_workstation = thisWorkstationId();
    QList<DataChange> m_pending;
    mutable ServerStatements m_kept;
};

// Holds a transaction for one unit of work. Commit explicitly; leaving the scope without a
// commit (an exception on the way) rolls back the whole outermost transaction.
class Transaction
{
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.beginTransaction(); }
    ~Transaction()
    {
        if (!m_done) {
            try { m_db.rollbackTransaction(); } catch (...) {}
        }
    }
    void commit() { m_db.commitTransaction(); m_done = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Database &m_db;
    bool m_done = false;
};

// Null-safe readers: columns other than keys may hold NULL, which counts as empty/0.
inline int intValue(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
inline qint64 int64Value(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }
inline double doubleValue(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }
inline QString textValue(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
