#pragma once
#include "ReportDefinition.h"

// The stock movement reports on the shared report screen. The summary reads the ledger; the line
// lists read the documents, naming each line's partner or department (stock-in kinds 3 and 4 and
// stock-out kind 3 carry a department where the others carry a partner).
namespace MovementReports {
// 出入库汇总表: per goods the opening balance before the period, receipts and issues within it
// (both dates included) and the closing balance, from the ledger in one grouped statement.
ReportDefinition summary();
// 出入库流水: stock-in and stock-out lines in one list by date; 单位/部门 restrict both sides.
ReportDefinition allMovements();
// 入库流水 and 出库明细表: the lines of one side with kind, partner or department and storage filters.
ReportDefinition stockInLines();
ReportDefinition stockOutLines();
// 客户出入库明细: one customer's receipts and issues.
ReportDefinition customerMovements();

// The summary's layout from before its money columns; a saved grid layout without this field is
// dropped when the screen opens.
inline const QString kSummaryLayoutField = QStringLiteral("StartMoney");
}
