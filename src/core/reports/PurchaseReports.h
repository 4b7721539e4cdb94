#pragma once
#include "ReportDefinition.h"

// The purchase reports (stock-in kind 1, 采购收货入库) on the shared report screen. Every saved
// purchase receipt counts.
namespace PurchaseReports {
// 采购汇总表: quantity and average price per goods over a period (sums of 0 included), the
// goods's receipt lines below.
ReportDefinition summary();
// 采购分类汇总表: quantity and money per goods type.
ReportDefinition byType();
// 采购明细: purchase lines with supplier, paper number, batch and keyword filters.
ReportDefinition detail();
// 供应商供货排行: suppliers by money, with the quantity of the same receipts.
ReportDefinition supplierRanking();
}
