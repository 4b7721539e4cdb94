#pragma once
#include "ReportDefinition.h"

// The money report on the shared report screen.
namespace MoneyReports {
// 财务分析: the money of every stock-in kind as expenditure and of every stock-out kind as
// income over a period, eleven rows in kind order; the balance's footer is the net result.
// Every saved bill counts; a kind without lines has empty money cells.
ReportDefinition financialAnalysis();
}
