/*
 * Maps each report's lookup name to its display title and the function in the per-area report
 * modules that defines it. The table is built once, on first use, and the same static list backs
 * lookups by name and the list of names. A lookup scans the table in order and matches the name
 * exactly, so a name that appears twice always resolves to its first entry.
 */
#include "ReportRegistry.h"
#include "AgeingReports.h"
#include "BatchReports.h"
#include "MoneyReports.h"
#include "MovementReports.h"
#include "ProductionReports.h"
#include "PurchaseReports.h"
#include "RequisitionReports.h"
#include "SalesReports.h"
#include "SerialReports.h"

namespace ReportRegistry {

const QList<ReportEntry> &entries()
{
    // Entries stay in this order, and names returns them in the same order.
    static const QList<ReportEntry> list = {
        {QStringLiteral("N25"), QStringLiteral("采购汇总表"), PurchaseReports::summary},
        {QStringLiteral("N41"), QStringLiteral("采购分类汇总表"), PurchaseReports::byType},
        {QStringLiteral("N23"), QStringLiteral("采购明细表"), PurchaseReports::detail},
        {QStringLiteral("M_SaleTop"), QStringLiteral("供应商排行榜"), PurchaseReports::supplierRanking},
        {QStringLiteral("M_DayReport"), QStringLiteral("销售日报"), SalesReports::daily},
        {QStringLiteral("N_MonthReport"), QStringLiteral("销售月报"), SalesReports::monthly},
        {QStringLiteral("N_SaleCol"), QStringLiteral("销售汇总表"), SalesReports::summary},
        {QStringLiteral("N_SaleDetail"), QStringLiteral("销售明细表"), SalesReports::detail},
        {QStringLiteral("N_GoodsSaleTop"), QStringLiteral("商品销售排行榜"), SalesReports::goodsRanking},
        {QStringLiteral("N6"), QStringLiteral("客户排行榜"), SalesReports::customerRanking},
        {QStringLiteral("N_PnsSearch"), QStringLiteral("串号查询"), SerialReports::search},
        {QStringLiteral("N_BatchStock"), QStringLiteral("批次库存"), BatchReports::stock},
        {QStringLiteral("N_TermStockChangeCol"), QStringLiteral("出入库汇总表"), MovementReports::summary},
        {QStringLiteral("N_StockChangeDetail"), QStringLiteral("出入库明细表"), MovementReports::allMovements},
        {QStringLiteral("N42"), QStringLiteral("入库明细表"), MovementReports::stockInLines},
        {QStringLiteral("N43"), QStringLiteral("出库明细表"), MovementReports::stockOutLines},
        {QStringLiteral("N40"), QStringLiteral("客户出入库明细"), MovementReports::customerMovements},
        {QStringLiteral("M_SaleAnalyse"), QStringLiteral("财务分析"), MoneyReports::financialAnalysis},
        {QStringLiteral("M_ReceivableAgeing"), QStringLiteral("应收账龄分析"), AgeingReports::receivables},
        {QStringLiteral("M_PayableAgeing"), QStringLiteral("应付账龄分析"), AgeingReports::payables},
        {QStringLiteral("N26"), QStringLiteral("生产汇总表"), ProductionReports::summary},
        {QStringLiteral("N29"), QStringLiteral("生产明细表"), ProductionReports::detail},
        {QStringLiteral("N22"), QStringLiteral("领用日报表"), RequisitionReports::daily},
        {QStringLiteral("N30"), QStringLiteral("领用月报表"), RequisitionReports::monthly},
        {QStringLiteral("N33"), QStringLiteral("领用汇总表"), RequisitionReports::summary},
        {QStringLiteral("N34"), QStringLiteral("领用明细表"), RequisitionReports::detail},
        {QStringLiteral("N21"), QStringLiteral("部门领用汇总表"), RequisitionReports::departmentSummary},
        {QStringLiteral("N36"), QStringLiteral("商品领用排行榜"), RequisitionReports::goodsRanking},
        {QStringLiteral("N_DeptUserProductCol"), QStringLiteral("部门领用商品汇总表"), RequisitionReports::departmentGoods},
        {QStringLiteral("N37"), QStringLiteral("领用排行榜(按部门)"), RequisitionReports::departmentRanking},
    };
    return list;
}

// Returns a pointer into the static table, which stays valid for the rest of the program, or
// nullptr when no name matches. The comparison is case-sensitive.
const ReportEntry *find(const QString &name)
{
    for (const ReportEntry &entry : entries()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QStringList names()
{
    QStringList list;
    for (const ReportEntry &entry : entries())
        list << entry.name;
    return list;
}

} // namespace ReportRegistry
