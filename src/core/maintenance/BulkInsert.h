#pragma once
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

class Database;

// Inserts many rows into one table through multi-row "INSERT ... VALUES (...),(...)" statements
// that are prepared once and executed per chunk: the fast path for generated data on both engines.
// Values are bound, never pasted. Call finish() to write the rows still buffered.
class BulkInsert
{
public:
    BulkInsert(Database &db, const QString &table, const QStringList &columns);
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // One row, its values in the order of the columns.
    void add(const QVariantList &row);
    void finish();
    qint64 rowsWritten() const { return m_written; }

private:
    QString statement(int rows) const;
    void execChunk(QSqlQuery &query, int rows);

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerChunk;
    QSqlQuery m_chunkQuery;
    bool m_prepared = false;
    QVariantList m_pending;
    qint64 m_written = 0;
};
