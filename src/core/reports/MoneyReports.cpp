/*
 * Defines the 财务分析 report. It has one fixed row per stock-in and stock-out kind, each left-joined
 * to that kind's summed line money for the chosen period. The kind rows are an inline SELECT …
 * UNION ALL table built from kKinds. The money comes from two grouped subqueries, one over
 * stock-in bills and one over stock-out bills, each restricted by period and the session's storage
 * conditions.
 */
#include "MoneyReports.h"
#include "ReportSql.h"
#include "data/Database.h"

using namespace ReportSql;

namespace MoneyReports {

namespace {

struct KindRow
{
    // Side is matched against the constant Side that each money subquery selects.
    int side;    // 1: stock-in (expenditure), 2: stock-out (income)
    // Kind is matched against StockTypeID for side 1 and ShipmentTypeID for side 2.
    int kind;
    const char *name;
};

// The rows in their order; the names are the screen's own texts.
constexpr KindRow kKinds[] = {
    {1, 1, "采购收货入库"}, {1, 2, "销售退货入库"}, {1, 3, "生产产品入库"}, {1, 4, "领用退货入库"},
    {1, 5, "借货入库"},     {1, 6, "借出还入"},     {2, 1, "采购退货出库"}, {2, 2, "销售提货出库"},
    {2, 3, "领用出库"},     {2, 4, "借货出库"},     {2, 5, "借入还出"},
};

// The fixed kind rows as a derived table (program texts, no input).
QString kindTable()
{
    // RowNo numbers the rows from 1 in array order, and the report's ORDER BY uses it. The names
    // are spliced into single-quoted literals, so they must not contain a quote.
    QStringList rows;
    int order = 1;
    for (const KindRow &k : kKinds) {
        rows << QStringLiteral("SELECT %1 AS RowNo, %2 AS Side, %3 AS Kind, '%4' AS TypeName")
                    .arg(order++)
                    .arg(k.side)
                    .arg(k.kind)
                    .arg(QString::fromUtf8(k.name));
    }
    return rows.join(QStringLiteral(" UNION ALL "));
}

} // namespace

ReportDefinition financialAnalysis()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportFinAnalyse");
    d.caption = QStringLiteral("财务分析");
    d.hasExport = false;
    d.hasDesign = false;
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // Income is filled only on side 2 and Payout only on side 1, and Balance negates side-1
        // money, so the Balance footer is income minus payout. Purchases of 1000 and sales of 1500
        // give balances of -1000 and 1500 and a footer of 500. A kind without lines gets NULL
        // money from the LEFT JOIN.
        sql.append(QStringLiteral("SELECT K.TypeName, CASE WHEN K.Side = 2 THEN M.Money END AS Income, "
                                  "CASE WHEN K.Side = 1 THEN M.Money END AS Payout, "
                                  "CASE WHEN K.Side = 1 THEN -M.Money ELSE M.Money END AS Balance, K.Side, K.Kind FROM (")
                   + kindTable()
                   + QStringLiteral(") K LEFT JOIN (SELECT 1 AS Side, A.StockTypeID AS Kind, SUM(B.Amount * B.UnitPrice) AS Money "
                                    "FROM StockBill A JOIN StockDetail B ON A.StockBillID = B.StockBillID WHERE 1 = 1"));
        // The period and storage conditions must land before each side's GROUP BY, which is why
        // the SQL is appended in pieces.
        appendPeriod(sql, QStringLiteral("A.StockDate"), v);
        appendStorageRights(sql, QStringLiteral("B.StorageID"), 0, db, session);
        // Selects constant side 2 per shipment kind, in the column order of the first subquery,
        // which names the UNION's columns.
        sql.append(QStringLiteral(" GROUP BY A.StockTypeID UNION ALL SELECT 2, A.ShipmentTypeID, SUM(B.Amount * B.UnitPrice) "
                                  "FROM ShipmentBill A JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID WHERE 1 = 1"));
        appendPeriod(sql, QStringLiteral("A.ShipmentDate"), v);
        appendStorageRights(sql, QStringLiteral("B.StorageID"), 0, db, session);
        // The join pairs each fixed row with at most one money row, because each subquery groups
        // by kind within its side.
        sql.append(QStringLiteral(" GROUP BY A.ShipmentTypeID) M ON M.Side = K.Side AND M.Kind = K.Kind ORDER BY K.RowNo"));
        return sql;
    };
    d.columns = {{"TypeName", "类别"}, {"Income", "收入"}, {"Payout", "支出"}, {"Balance", "差额"},
                 {"Side", "Side", true}, {"Kind", "Kind", true}};
    d.footerSums = {"Income", "Payout", "Balance"};
    d.footerCaptionField = QStringLiteral("TypeName");
    // The fourth value true marks Income, Payout and Balance as summed in the print.
    d.printColumns = {{"RecID", "序号", 12}, {"TypeName", "类别名称", 50}, {"Income", "收入", 35, true},
                      {"Payout", "支出", 35, true}, {"Balance", "差额", 35, true}};
    d.subtitle = period;
    // The chart plots Income per TypeName, with Payout set as its expenditure series.
    ReportChart chart{ChartKind::IncomeExpenditure, QStringLiteral("收入与支出"), QStringLiteral("金额"),
                      QStringLiteral("TypeName"), QStringLiteral("Income")};
    chart.expenditureField = QStringLiteral("Payout");
    d.chart = chart;
    return d;
}

} // namespace MoneyReports
