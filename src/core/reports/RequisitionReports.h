#pragma once
#include "ReportDefinition.h"

// The requisition reports (stock-out kind 3, the counterpart a department) on the shared report
// screen. Every saved requisition counts; the lines are those of the storages the user may see.
namespace RequisitionReports {
// 领用日报: one row per goods requisitioned on the day.
ReportDefinition daily();
// 领用月报表: the same for the chosen month.
ReportDefinition monthly();
// 生产领用汇总表: quantity and average price per goods over a period, the goods's requisition
// lines below.
ReportDefinition summary();
// 生产领用明细表: requisition lines with storage, goods type (with its sub-types), department and
// keyword filters.
ReportDefinition detail();
// 商品领用排行榜: goods by requisition money, then name.
ReportDefinition goodsRanking();
// 部门领用汇总表: quantity and money per department name on the bills, and every department of
// the list that requisitioned nothing in the period; 分类明细 opens departmentByType.
ReportDefinition departmentSummary();
// 部门领用分类汇总: one department's requisitions (the name on the bills, Edt_DeptName) per goods type.
ReportDefinition departmentByType();
// 领用排行榜(按部门): department names by requisition money with their share of the total.
ReportDefinition departmentRanking();
// 部门领用商品汇总表: quantity and money per department name and goods.
ReportDefinition departmentGoods();
}
