#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;
class StockNotifier;
struct Session;

// The administrator's SQL console: runs the statement as typed. Only the built-in administrator
// (user 1) may use it; every call checks that, whoever the caller is.
class SqlConsole
{
public:
    static constexpr int kRowLimit = 10000;

    struct Rows
    {
        QStringList fields;
        QList<QVariantList> rows;    // the first ones, at most the limit
        qint64 rowsBeyond = 0;       // rows of the result past those
    };
    struct Outcome
    {
        int affected = 0;
        bool committed = false;
    };

    SqlConsole(Database &db, const Session &session, StockNotifier *notifier = nullptr);

    // Runs a query and keeps its first `limit` rows; the rows beyond are counted by the database.
    // Whatever the statement changed is rolled back: changes go through command(). A statement
    // without a result is refused. Throws RuleError/DbError.
    Rows query(const QString &sql, int limit = kRowLimit) const;

    // Runs a statement in a transaction and asks commit(affected rows) whether to keep it; false
    // rolls it back. The question is asked while the transaction is open, so the caller asks at
    // once. A read-only database is refused before anything runs. Stock windows refresh after a
    // commit. Throws RuleError/DbError (the transaction rolled back).
    Outcome command(const QString &sql, const std::function<bool(int affected)> &commit) const;

    static QString notAQueryMessage();

private:
    void requireAdministrator() const;

    Database &m_db;
    const Session &m_session;
    StockNotifier *m_notifier;
};
