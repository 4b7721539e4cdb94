/*
 * Buffers rows as one flat list of values and writes them as multi-row INSERT statements with
 * bound parameters. add() appends a row and, once a full chunk is buffered, prepares the
 * full-chunk statement the first time and reuses it from then on. finish() prepares a statement
 * sized for the leftover rows. Both paths end in execChunk, which binds every buffered value by
 * position, counts the rows and empties the buffer.
 */
#include "BulkInsert.h"
#include "data/Database.h"
#include <QSqlError>

namespace {
// Stays under the smallest bound-parameter limit SQLite builds have used (999).
constexpr int MaxParameters = 990;
constexpr int MaxRowsPerChunk = 200;
}

// Rows per chunk keep a statement under 990 parameters. For example, 9 columns give 990 / 9 = 110
// rows, 3 columns give min(200, 330) = 200 rows, and more than 990 columns still give 1 row.
BulkInsert::BulkInsert(Database &db, const QString &table, const QStringList &columns)
    : m_db(db)
    , m_table(table)
    , m_columns(columns)
    , m_rowsPerChunk(std::max(1, std::min(MaxRowsPerChunk, MaxParameters / int(columns.size()))))
    , m_chunkQuery(db.connection())
{
    m_pending.reserve(m_rowsPerChunk * columns.size());
}

QString BulkInsert::statement(int rows) const
{
    QString values = QStringLiteral("(?");
    for (qsizetype i = 1; i < m_columns.size(); ++i)
        values += QStringLiteral(",?");
    values += QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + m_columns.join(QLatin1Char(','))
                  + QStringLiteral(") VALUES ") + values;
    for (int i = 1; i < rows; ++i)
        sql += QLatin1Char(',') + values;
    return sql;
}

void BulkInsert::add(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending += row;
    if (m_pending.size() < m_rowsPerChunk * m_columns.size())
        return;
    if (!m_prepared) {
        m_chunkQuery.setForwardOnly(true);
        if (!m_chunkQuery.prepare(statement(m_rowsPerChunk)))
            throw m_db.statementError(m_chunkQuery.lastError(), m_chunkQuery.lastQuery());
        m_prepared = true;
    }
    execChunk(m_chunkQuery, m_rowsPerChunk);
}

void BulkInsert::finish()
{
    if (m_pending.isEmpty())
        return;
    const int rows = int(m_pending.size() / m_columns.size());
    QSqlQuery tail(m_db.connection());
    if (!tail.prepare(statement(rows)))
        throw m_db.statementError(tail.lastError(), tail.lastQuery());
    execChunk(tail, rows);
}

void BulkInsert::execChunk(QSqlQuery &query, int rows)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        query.bindValue(int(i), m_pending.at(i));
    if (!query.exec())
        throw m_db.statementError(query.lastError(), query.lastQuery());
    m_written += rows;
    m_pending.clear();
}
