#pragma once
#include "ReportDefinition.h"

// The sales reports on the shared report screen.
namespace SalesReports {
// 销售日报: one row per goods sold on the day (stock-out kind 2).
ReportDefinition daily();
// 销售明细: sales lines with twelve filters and the average receipt price of the goods.
ReportDefinition detail();
// 商品销售排行榜: goods by sales money (lines of quantity 0 left out).
ReportDefinition goodsRanking();
}
