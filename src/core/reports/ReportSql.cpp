/*
 * Appends the shared WHERE fragments of the report statements to a BoundSql, each with its values
 * as bound parameters: whole-day date ranges, case-insensitive contains matches, and storage
 * limits for users whose UserType is above 0. Every fragment starts with " AND", so it must follow
 * a WHERE that already has a condition. periodFilters and period use the same Edt_StartDate and
 * Edt_EndDate keys that appendPeriod reads.
 */
#include "ReportSql.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/TextHelpers.h"

namespace ReportSql {

void appendDateRange(BoundSql &sql, const QString &column, const QDate &from, const QDate &to)
{
    if (from.isValid())
        sql.append(QStringLiteral(" AND %1 >= ?").arg(column), {Database::dateParam(from)});
    // The end bound is exclusive on the next day, so times within the last day still count: from =
    // to = D gives D <= column < D + 1.
    if (to.isValid())
        sql.append(QStringLiteral(" AND %1 < ?").arg(column), {Database::dateParam(to.addDays(1))});
}

void appendPeriod(BoundSql &sql, const QString &column, const ReportFilterValues &values)
{
    appendDateRange(sql, column, values.date(QStringLiteral("Edt_StartDate")), values.date(QStringLiteral("Edt_EndDate")));
}

void appendLike(BoundSql &sql, const QString &column, const QString &text)
{
    if (!text.isEmpty())
        sql.append(QStringLiteral(" AND LOWER(%1) LIKE LOWER(?)").arg(column) + Database::likeEscape(), {Database::likeContains(text)});
}

// Each column gets its own copy of the pattern as a parameter, and the OR group is parenthesised
// so it stays one AND term beside the others.
void appendLikeAny(BoundSql &sql, const QStringList &columns, const QString &text)
{
    if (text.isEmpty() || columns.isEmpty())
        return;
    QStringList parts;
    QVariantList params;
    for (const QString &column : columns) {
        parts << QStringLiteral("LOWER(%1) LIKE LOWER(?)").arg(column) + Database::likeEscape();
        params << Database::likeContains(text);
    }
    sql.append(QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'), params);
}

// Example with allowed storages 1 and 4: chosen 2 appends 1 = 0; chosen 0 appends (column IN (?,
// ?) OR column = 0) bound to 1 and 4; chosen 4 falls through to column = ?. A user with UserType 0
// or below gets only the chosen-storage test.
void appendStorageRights(BoundSql &sql, const QString &column, int chosenStorage, Database &db, const Session &session)
{
    if (session.UserType > 0) {
        const QList<int> allowed = StorageAccess(db).allowedStorageIds(session);
        if (chosenStorage > 0 && !allowed.contains(chosenStorage)) {
            sql.append(QStringLiteral(" AND 1 = 0"));    // a storage the user may not see shows nothing
            return;
        }
        if (chosenStorage <= 0) {
            QVariantList params;
            const QString list = placeholderList(allowed, params);
            sql.append(QStringLiteral(" AND (%1 IN (%2) OR %1 = 0)").arg(column, list), params);
            return;
        }
    }
    if (chosenStorage > 0)
        sql.append(QStringLiteral(" AND %1 = ?").arg(column), {chosenStorage});
}

void appendBillStorageRights(BoundSql &sql, const QString &linesTable, const QString &billKey, const QString &billKeyOfRow,
                             Database &db, const Session &session)
{
    if (session.UserType <= 0)
        return;
    // The parenthesis stays open so the storage clause tests the subquery's L.StorageID, and it is
    // closed afterwards.
    sql.append(QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 L WHERE L.%2 = %3").arg(linesTable, billKey, billKeyOfRow));
    appendStorageRights(sql, QStringLiteral("L.StorageID"), 0, db, session);
    sql.append(QStringLiteral(")"));
}

QString period(const ReportFilterValues &values)
{
    return formatDate(values.date(QStringLiteral("Edt_StartDate"))) + QStringLiteral("至") +
           formatDate(values.date(QStringLiteral("Edt_EndDate")));
}

QList<ReportFilter> periodFilters(DateDefault start, DateDefault end)
{
    return {ReportFilter::date(QStringLiteral("Edt_StartDate"), QStringLiteral("开始日期"), start),
            ReportFilter::date(QStringLiteral("Edt_EndDate"), QStringLiteral("结束日期"), end)};
}

}
