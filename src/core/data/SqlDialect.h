#pragma once
#include "DbConfig.h"
#include <QString>

// The few places where SQLite and PostgreSQL differ. Everything else is portable SQL.
class SqlDialect
{
public:
    enum class ColumnType { AutoKey, Integer, Double, Money, DateTime, Text, Blob, Memo };

    explicit SqlDialect(DbConfig::Engine engine) : m_engine(engine) {}
    bool isPostgres() const { return m_engine == DbConfig::Engine::Postgres; }
    bool isSqlite() const { return !isPostgres(); }

    QString columnType(ColumnType type, int width = 0) const;
    // Appended to a SELECT that reads rows the transaction is about to rewrite.
    QString forUpdate() const { return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString(); }
    // "INSERT ... ON CONFLICT (keys) DO UPDATE SET ..." works on both engines (SQLite >= 3.24).
    QString upsertSuffix(const QString &conflictColumns, const QString &assignments) const
    {
        return QStringLiteral(" ON CONFLICT (") + conflictColumns + QStringLiteral(") DO UPDATE SET ") + assignments;
    }
    // Cast of a bound parameter to a real number where the engine cannot infer the type.
    QString realParam() const { return isPostgres() ? QStringLiteral("CAST(? AS DOUBLE PRECISION)") : QStringLiteral("?"); }
    // A date/time expression cut to midnight of its day, still a date/time value of the engine.
    QString startOfDay(const QString &x) const
    {
        return isPostgres() ? QStringLiteral("date_trunc('day', %1)").arg(x) : QStringLiteral("datetime(%1, 'start of day')").arg(x);
    }
    // The day of the month (1 … 31) of a date/time expression, as an integer.
    QString dayOfMonth(const QString &x) const
    {
        return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(x)
                            : QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(x);
    }

    // Whole days from the bound day (a date parameter) to the day of date/time expression x;
    // negative when x lies before it.
    QString daysFromParam(const QString &x) const
    {
        return isPostgres() ? QStringLiteral("(CAST(%1 AS DATE) - CAST(? AS DATE))").arg(x)
                            : QStringLiteral("CAST(julianday(date(%1)) - julianday(date(?)) AS INTEGER)").arg(x);
    }

private:
    DbConfig::Engine m_engine;
};
