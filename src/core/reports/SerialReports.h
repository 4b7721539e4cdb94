#pragma once
#include "ReportDefinition.h"

// 串号查询: one row per serial received on a purchase receipt, with its goods, supplier and
// receipt date, and the counterpart and date of the latest stock-out (by date, then bill) that
// carries it. Every saved purchase receipt and stock-out counts. A serial received twice gives
// two rows; the issue shows on the first of them. The keyword is matched against the goods's
// name, code, specification, model and initials; the serial box matches whole serials.
namespace SerialReports {
ReportDefinition search();
}
