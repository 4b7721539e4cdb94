#pragma once
#include "ReportDefinition.h"

// The production reports (stock-in kind 3, the counterpart the producing department) on the
// shared report screen. The lines are those of the storages the user may see.
namespace ProductionReports {
// 生产汇总表: produced quantity and cost per goods over a period, optionally of one department
// (Cmb_Dept), the goods's production lines below.
ReportDefinition summary();
// 生产明细表: production lines with period, goods name and department filters.
ReportDefinition detail();
}
