/*
 * Reads a report's chart bars from the database by chart kind. A daily chart sums the chart's own
 * statement per day. An income and expenditure chart takes one pair of bars per report row. A
 * ranking takes the top rows of the report's statement, re-sorted by money.
 */
#include "ReportDefinition.h"
#include "access/Session.h"
#include "data/Database.h"
#include "inventory/StockQueries.h"
#include <QMap>

QList<ChartPoint> ReportDefinition::chartPoints(const ReportFilterValues &values, Database &db,
                                                const Session &session) const
{
    QList<ChartPoint> points;
    if (!chart)
        return points;
    if (chart->kind == ChartKind::Daily) {
        const QDate month = values.date(chart->monthFilter);
        if (!month.isValid())
            return points;
        const BoundSql sql = chart->statement(values, db, session);
        QMap<int, double> money;
        QSqlQuery q = db.exec(sql.sql, sql.params);
        while (q.next())
            money[q.value(0).toInt()] += q.value(1).toDouble();
        // Every day of the month gets a bar, 0 when no row names it; February 2024 gives 29 bars.
        for (int day = 1; day <= month.daysInMonth(); ++day)
            points.append({QString::number(day), money.value(day)});
        return points;
    }
    if (chart->kind == ChartKind::IncomeExpenditure) {
        // Every row of the report in its order; empty money counts as 0.
        const BoundSql sql = statement(values, db, session);
        QSqlQuery q = db.exec(sql.sql, sql.params);
        while (q.next()) {
            points.append({q.value(chart->labelField).toString(), doubleValue(q.value(chart->valueField)),
                           doubleValue(q.value(chart->expenditureField))});
        }
        return points;
    }
    // Bars take the hidden-name field when the chart declares one and the user may not see goods
    // names.
    const QString label = !chart->hiddenNameLabelField.isEmpty() && StockQueries::goodsNameHidden(db, session.UserID)
                              ? chart->hiddenNameLabelField
                              : chart->labelField;
    const BoundSql report = statement(values, db, session);
    BoundSql sql;
    // The report's statement becomes derived table R, sorted by money descending and then by label
    // for equal money, and cut to kRankingBars (20) rows.
    sql.append(QStringLiteral("SELECT R.%1, R.%2 FROM (").arg(label, chart->valueField));
    sql.append(report);
    sql.append(QStringLiteral(") R ORDER BY R.%2 DESC, R.%1 LIMIT %3").arg(label, chart->valueField).arg(ReportChart::kRankingBars));
    QSqlQuery q = db.exec(sql.sql, sql.params);
    while (q.next())
        points.append({q.value(0).toString(), q.value(1).toDouble()});
    return points;
}
