#pragma once
#include "ReportDefinition.h"

// The receipt batches still holding stock (or short of it), with their expiry.
namespace BatchReports {

// 批次库存: open batches per goods and storage, expired rows and those within the warning days
// toned.
ReportDefinition stock();

// The statement of 批次库存 as of the given day (the screen passes today).
BoundSql stockStatement(const ReportFilterValues &values, Database &db, const Session &session, const QDate &today);

// The warning days of the panel: a whole number from 0 to 3650; anything else throws RuleError.
int warnDays(const ReportFilterValues &values);

} // namespace BatchReports
