#pragma once
#include "ReportDefinition.h"
#include "accounts/AccountKind.h"

// 应收账龄分析 / 应付账龄分析: per partner, the open balance on the chosen day (due − settled at
// once − entries registered up to that day) of the records that arose by then, split by the
// record's age in days after 发生日期: 0–30, 31–60, 61–90 and over 90 (records without a date).
namespace AgeingReports {
ReportDefinition ageing(AccountSide side);
inline ReportDefinition receivables() { return ageing(AccountSide::Receivable); }
inline ReportDefinition payables() { return ageing(AccountSide::Payable); }
}
