#pragma once
#include "BoundSql.h"
#include "ReportDefinition.h"
#include <QDate>

// Pieces the report statements share: every value bound.
namespace ReportSql {
// Whole days: from <= column < the day after to; an invalid date is left out.
void appendDateRange(BoundSql &sql, const QString &column, const QDate &from, const QDate &to);
// The same over the period of periodFilters (Edt_StartDate, Edt_EndDate).
void appendPeriod(BoundSql &sql, const QString &column, const ReportFilterValues &values);
// column contains text, ignoring case as on both engines alike, the text's wildcards taken
// literally; nothing for an empty text.
void appendLike(BoundSql &sql, const QString &column, const QString &text);
// One %text% matched against any of the columns; nothing for an empty text.
void appendLikeAny(BoundSql &sql, const QStringList &columns, const QString &text);
// Ordinary users see the lines of their allowed storages (and lines without one); a chosen
// storage narrows to it, and shows nothing to a user who may not see it.
void appendStorageRights(BoundSql &sql, const QString &column, int chosenStorage, Database &db, const Session &session);
// For figures of whole bills (header totals): an ordinary user counts the bills with a line in
// one of the allowed storages. billKeyOfRow is the outer statement's bill key column.
void appendBillStorageRights(BoundSql &sql, const QString &linesTable, const QString &billKey, const QString &billKeyOfRow,
                             Database &db, const Session &session);
// "start至end" of the panel's 开始日期/结束日期 (Edt_StartDate, Edt_EndDate).
QString period(const ReportFilterValues &values);
// The usual 开始日期 and 结束日期 filters.
QList<ReportFilter> periodFilters(DateDefault start, DateDefault end);
}
