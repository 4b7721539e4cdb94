#pragma once
#include "ReportDefinition.h"

// The sales reports on the shared report screen.
namespace SalesReports {
// 销售日报: one row per goods sold on the day (stock-out kind 2).
ReportDefinition daily();
// 销售明细: sales lines with twelve filters and the average receipt price of the goods.
ReportDefinition detail();
// 销售月报: one row per goods sold in the chosen month.
ReportDefinition monthly();
// 销售汇总表: quantity and average price per goods over a period, the goods's sales lines below.
ReportDefinition summary();
// 商品销售排行榜: goods by sales money (lines of quantity 0 left out).
ReportDefinition goodsRanking();
// 客户排行榜: customers (by the name on their bills) by sales money, with their purchase returns.
ReportDefinition customerRanking();
// 客户采购详细 and 客户采购汇总: one customer's lines of every stock-out kind (Edt_CustomerName,
// Edt_StartDate, Edt_EndDate), as they are and per goods.
ReportDefinition customerDetail();
ReportDefinition customerSummary();
}
