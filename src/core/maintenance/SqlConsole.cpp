#include "SqlConsole.h"
#include "access/AccessGuard.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include <QSqlError>
#include <QSqlRecord>

namespace {

const QString kFunction = QStringLiteral("执行SQL");

// The statement without trailing blanks and semicolons, so it can stand inside a sub-select.
QString bareStatement(const QString &sql)
{
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    return text;
}

// The console runs the user's text unprepared: it may be anything the engine accepts.
QSqlQuery runText(Database &db, const QString &sql)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库无法连接!"), sql);
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        throw DbError(QStringLiteral("数据库操作失败：") + text, sql);
    }
    return query;
}

// The rows a query gives, counted by the database; -1 when the statement cannot stand in a
// sub-select (an engine command such as PRAGMA). A savepoint keeps a failed count from spoiling
// the transaction on PostgreSQL.
qint64 countRows(Database &db, const QString &statement)
{
    db.execRaw(QStringLiteral("SAVEPOINT console_count"));
    try {
        QSqlQuery count = runText(db, QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) console_rows").arg(statement));
        const qint64 rows = count.next() ? count.value(0).toLongLong() : -1;
        count.finish();
        db.execRaw(QStringLiteral("RELEASE SAVEPOINT console_count"));
        return rows;
    } catch (const DbError &) {
        db.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT console_count"));
        return -1;
    }
}

} // namespace

SqlConsole::SqlConsole(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

void SqlConsole::requireAdministrator() const
{
    AccessGuard::requireAdministrator(m_session, kFunction);
}

QString SqlConsole::notAQueryMessage()
{
    return QStringLiteral("此语句不返回数据，请用“执行命令”执行。");
}

SqlConsole::Rows SqlConsole::query(const QString &sql, int limit) const
{
    requireAdministrator();
    const QString statement = bareStatement(sql);
    Rows result;
    // Nothing a query does stays: the transaction is always rolled back.
    Transaction transaction(m_db);
    bool more = false;
    {
        QSqlQuery query = runText(m_db, statement);
        if (!query.isSelect())
            throw RuleError(notAQueryMessage());
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            result.fields << record.fieldName(i);
        while (query.next()) {
            if (result.rows.size() >= limit) {
                more = true;
                break;
            }
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row << query.value(i);
            result.rows << row;
        }
        query.finish();
    }
    if (more) {
        qint64 total = countRows(m_db, statement);
        if (total < 0) {
            // Not countable by the database: step through the result once more.
            QSqlQuery again = runText(m_db, statement);
            total = 0;
            while (again.next())
                ++total;
        }
        result.rowsBeyond = qMax<qint64>(0, total - result.rows.size());
    }
    return result;
}

SqlConsole::Outcome SqlConsole::command(const QString &sql, const std::function<bool(int)> &commit) const
{
    requireAdministrator();
    m_db.requireWritable();
    Outcome outcome;
    Transaction transaction(m_db);
    {
        QSqlQuery query = runText(m_db, bareStatement(sql));
        outcome.affected = qMax(0, query.numRowsAffected());
        query.finish();
    }
    if (!commit(outcome.affected))
        return outcome;    // the transaction rolls back as it goes
    m_db.noteChange(ChangeKinds::All);
    transaction.commit();
    outcome.committed = true;
    if (m_notifier)
        emit m_notifier->stockChanged();
    return outcome;
}
