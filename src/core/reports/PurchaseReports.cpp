/*
 * Builds the definitions of the four purchase reports, each over stock-in bills of kind 1. Every
 * statement is assembled as BoundSql: a fixed SELECT, then period and storage clauses appended in
 * order, so placeholders and their values line up by position. The summary aggregates lines per
 * goods and opens a detail grid of the same receipts for the selected goods. The type summary
 * groups by type name, the detail list adds text filters, and the supplier ranking combines bill
 * totals with line quantities per supplier.
 */
#include "PurchaseReports.h"
#include "ReportSql.h"
#include "data/Database.h"

using namespace ReportSql;

namespace PurchaseReports {

ReportDefinition summary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportStockCol");
    d.caption = QStringLiteral("采购汇总表");
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // The average price is weighted by quantity. For 4 at 3.00 and 6 at 5.00 it is 42 / 10 =
        // 4.20, and the outer TotalPrice 10 * 4.20 returns the 42 actually spent. A zero total
        // quantity gives 0.
        sql.append(QStringLiteral(
            "SELECT A.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, D.GoodsUnitName, A.Amount, A.AvePrice AS Price, "
            "A.Amount * A.AvePrice AS TotalPrice, B.Brand, B.Color, C.GoodsTypeName "
            "FROM (SELECT T1.GoodsID, SUM(T1.Amount) AS Amount, "
            "CASE WHEN SUM(T1.Amount) = 0 THEN 0 ELSE SUM(T1.Amount * T1.UnitPrice) / SUM(T1.Amount) END AS AvePrice "
            "FROM StockDetail T1 JOIN StockBill T2 ON T1.StockBillID = T2.StockBillID WHERE T2.StockTypeID = 1"));
        // The period and storage clauses go inside the subquery, before GROUP BY, so they filter
        // lines before the sums are taken.
        appendPeriod(sql, QStringLiteral("T2.StockDate"), v);
        appendStorageRights(sql, QStringLiteral("T1.StorageID"), 0, db, session);
        sql.append(QStringLiteral(" GROUP BY T1.GoodsID) A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                  "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                                  "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                 {"GoodsUnitName", "单位"}, {"Amount", "采购数量"}, {"Price", "平均进价"},
                 {"TotalPrice", "总成本", false, FieldFormat::Money}, {"Brand", "品牌"}, {"Color", "颜色"},
                 {"GoodsTypeName", "商品分类", true}, {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    // The lines below are the receipts the totals counted: purchases of the period.
    ReportDetailGrid lines;
    lines.keyField = QStringLiteral("GoodsID");
    lines.caption = QStringLiteral("采购明细");
    // lines.statement receives the GoodsID of the selected summary row, as named by keyField.
    lines.statement = [](const QVariant &goodsId, const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // The GoodsID placeholder is bound here first; the period and storage parameters appended
        // after it follow in that order.
        sql.append(QStringLiteral(
            "SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, D.GoodsUnitName, E.StockDate, A.ProduceDate, A.Amount, "
            "A.UnitPrice AS Price, CASE WHEN A.Amount <> 0 AND A.UnitPrice <> 0 THEN A.Amount * A.UnitPrice END AS TotalPrice, "
            "G.StorageName, A.Remark, B.Color, A.DetailID FROM StockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
            "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID JOIN StockBill E ON A.StockBillID = E.StockBillID "
            "LEFT JOIN StorageInfo G ON A.StorageID = G.StorageID WHERE E.StockTypeID = 1 AND A.GoodsID = ?"),
                   {goodsId.toInt()});
        appendPeriod(sql, QStringLiteral("E.StockDate"), v);
        appendStorageRights(sql, QStringLiteral("A.StorageID"), 0, db, session);
        return sql;
    };
    lines.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                     {"GoodsUnitName", "单位"}, {"StockDate", "入库日期"}, {"ProduceDate", "生产日期"}, {"Amount", "数量"},
                     {"Price", "单价"}, {"TotalPrice", "总价", false, FieldFormat::Money}, {"StorageName", "收入仓库"},
                     {"Remark", "备注"}, {"Color", "颜色"}, {"DetailID", "DetailID", true}};
    lines.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    lines.footerCaptionField = QStringLiteral("GoodsName");
    d.detailGrid = lines;
    // Export and print list a subset of the grid columns; Brand, Color and the hidden fields are
    // left out.
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"Model", "商品型号"}, {"GoodsUnitName", "单位"}, {"Amount", "采购数量"}, {"Price", "平均进价"},
                       {"TotalPrice", "总成本", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("采购汇总表");
    d.printColumns = {{"RecID", "序号", 10}, {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25},
                      {"Spec", "商品规格", 25}, {"GoodsUnitName", "单位", 12}, {"Amount", "采购数量", 22, true},
                      {"Price", "平均进价", 22}, {"TotalPrice", "总成本", 26, true}};
    d.subtitle = period;
    return d;
}

ReportDefinition byType()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportStockTypeCol");
    d.caption = QStringLiteral("采购分类汇总表");
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // Goods and type are joined with inner JOINs, so lines whose goods or type row is missing
        // drop out. Their totals can then fall below those of the per-goods summary. Types that
        // share a name are merged into one row.
        sql.append(QStringLiteral(
            "SELECT T4.GoodsTypeName, SUM(T1.Amount) AS Amount, SUM(T1.Amount * T1.UnitPrice) AS TotalPrice "
            "FROM StockDetail T1 JOIN StockBill T2 ON T1.StockBillID = T2.StockBillID "
            "JOIN GoodsInfo T3 ON T1.GoodsID = T3.GoodsID JOIN GoodsType T4 ON T3.GoodsTypeID = T4.GoodsTypeID "
            "WHERE T2.StockTypeID = 1"));
        appendPeriod(sql, QStringLiteral("T2.StockDate"), v);
        appendStorageRights(sql, QStringLiteral("T1.StorageID"), 0, db, session);
        sql.append(QStringLiteral(" GROUP BY T4.GoodsTypeName"));
        return sql;
    };
    d.columns = {{"GoodsTypeName", "商品分类"}, {"Amount", "采购数量"}, {"TotalPrice", "采购金额", false, FieldFormat::Money}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsTypeName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsTypeName", "商品分类"}, {"Amount", "采购数量"},
                       {"TotalPrice", "采购金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("采购分类汇总表");
    d.printColumns = {{"RecID", "序号", 12}, {"GoodsTypeName", "商品分类", 60}, {"Amount", "采购数量", 35, true},
                      {"TotalPrice", "采购金额", 40, true}};
    d.subtitle = period;
    return d;
}

ReportDefinition detail()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportStockDetail");
    d.caption = QStringLiteral("采购明细");
    // The run button gets its own caption, and the list opens on the current month like the
    // summaries.
    d.runCaption = QStringLiteral("查询(&F)");
    d.pair = {8, 2};
    d.orientation = QPageLayout::Landscape;
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.filters << ReportFilter::text(QStringLiteral("Edt_Provider"), QStringLiteral("供应商"))
              << ReportFilter::text(QStringLiteral("Edt_PaperCode"), QStringLiteral("原始单号"))
              << ReportFilter::text(QStringLiteral("Edt_BatchNo"), QStringLiteral("批次"))
              << ReportFilter::text(QStringLiteral("Edt_Keyword"), QStringLiteral("关键字"));
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // The supplier shown is the customer list's name if the ProviderID still matches, else the
        // name typed on the bill. The WHERE on E.StockTypeID turns the LEFT JOIN of StockBill into
        // a match only on existing bills.
        sql.append(QStringLiteral(
            "SELECT C.GoodsTypeName, B.GoodsName, B.GoodCode, B.Spec, B.Model, D.GoodsUnitName, E.StockDate, "
            "A.ProduceDate, A.Amount, A.UnitPrice AS Price, A.Amount * A.UnitPrice AS TotalPrice, G.StorageName, "
            "A.Remark, B.Brand, B.Color, E.PaperCode, E.StockBillCode, "
            "COALESCE(F.CustomerName, E.ProviderName) AS CustomerName, A.BatchNo, A.GoodsSection, A.GoodsID, "
            "A.DetailID, E.ReportCustomField1, E.ReportCustomField2, E.ReportCustomField3, E.ReportCustomField4 "
            "FROM StockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
            "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
            "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
            "LEFT JOIN StockBill E ON A.StockBillID = E.StockBillID "
            "LEFT JOIN CustomerInfo F ON E.ProviderID = F.CustomerID "
            "LEFT JOIN StorageInfo G ON A.StorageID = G.StorageID "
            "WHERE E.StockTypeID = 1"));
        appendPeriod(sql, QStringLiteral("E.StockDate"), v);
        // The one keyword is tried against the goods name, code, spec and PY, and the bill's four
        // custom fields.
        appendLikeAny(sql,
                      {QStringLiteral("B.GoodsName"), QStringLiteral("B.GoodCode"), QStringLiteral("B.Spec"), QStringLiteral("B.PY"),
                       QStringLiteral("E.ReportCustomField1"), QStringLiteral("E.ReportCustomField2"),
                       QStringLiteral("E.ReportCustomField3"), QStringLiteral("E.ReportCustomField4")},
                      v.text(QStringLiteral("Edt_Keyword")));
        // The supplier filter uses the same COALESCE expression as the CustomerName column, so it
        // matches what the grid shows.
        appendLike(sql, QStringLiteral("COALESCE(F.CustomerName, E.ProviderName)"), v.text(QStringLiteral("Edt_Provider")));
        appendLike(sql, QStringLiteral("E.PaperCode"), v.text(QStringLiteral("Edt_PaperCode")));
        appendLike(sql, QStringLiteral("A.BatchNo"), v.text(QStringLiteral("Edt_BatchNo")));
        appendStorageRights(sql, QStringLiteral("A.StorageID"), 0, db, session);
        return sql;
    };
    d.columns = {{"GoodsTypeName", "商品分类"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                 {"Model", "商品型号"}, {"GoodsUnitName", "单位"}, {"StockDate", "入库日期"}, {"ProduceDate", "生产日期"},
                 {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价", false, FieldFormat::Money},
                 {"StorageName", "收入仓库"}, {"Remark", "备注"}, {"Brand", "品牌"}, {"Color", "颜色"},
                 {"PaperCode", "原始单号"}, {"StockBillCode", "入库单号"}, {"CustomerName", "供应商"}};
    // These columns pass their field name as the caption and set the same third flag as the
    // GoodsID and DetailID columns elsewhere.
    for (const char *field : {"BatchNo", "GoodsSection", "GoodsID", "DetailID", "ReportCustomField1", "ReportCustomField2",
                              "ReportCustomField3", "ReportCustomField4"})
        d.columns.append({QString::fromLatin1(field), QString::fromLatin1(field), true});
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.exportColumns = {{"RecId", "序号"}, {"GoodsTypeName", "商品分类"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                       {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"}, {"StockDate", "入库日期"},
                       {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价", FieldFormat::Money},
                       {"StorageName", "收入仓库"}, {"CustomerName", "供应商"}, {"PaperCode", "原始单号"},
                       {"StockBillCode", "入库单号"}, {"Remark", "备注"}};
    // The entry with an empty field fills %1 with the record count; the others fill it from the
    // Amount and TotalPrice fields.
    d.groupTexts = {{QString(), QStringLiteral("记录数：%1")}, {QStringLiteral("Amount"), QStringLiteral("数量合计：%1")},
                    {QStringLiteral("TotalPrice"), QStringLiteral("金额合计：%1")}};
    d.exportFileName = QStringLiteral("采购明细");
    d.printColumns = {{"RecID", "序号", 10}, {"StockDate", "入库日期", 34}, {"CustomerName", "供应商", 35},
                      {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25}, {"Spec", "商品规格", 22},
                      {"GoodsUnitName", "单位", 12}, {"Amount", "数量", 20, true}, {"Price", "单价", 20},
                      {"TotalPrice", "总价", 25, true}, {"StorageName", "仓库", 25}};
    d.subtitle = period;
    return d;
}

ReportDefinition supplierRanking()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportProviderTop");
    d.caption = QStringLiteral("供应商供货排行");
    d.filters = periodFilters(DateDefault::Empty, DateDefault::Empty);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // The dates are read once and passed to both subqueries below, so money and quantity cover
        // the same period.
        const QDate from = v.date(QStringLiteral("Edt_StartDate"));
        const QDate to = v.date(QStringLiteral("Edt_EndDate"));
        // Money and quantity come from the same receipts of the period; a supplier deleted since
        // keeps the name its receipts stored.
        BoundSql sql;
        // Money is summed from the bills' ShouldPay before any join to lines. Summing it after
        // joining would repeat a bill's amount once per line: a bill of 100 with 3 lines would
        // count 300. MAX(ProviderName) picks one typed name when a supplier's bills stored
        // different ones.
        sql.append(QStringLiteral(
            "SELECT A.ProviderID, COALESCE(C.CustomerName, A.ProviderName, '(已删除)') AS CustomerName, "
            "Q.Amount, A.ShouldPay FROM (SELECT ProviderID, MAX(ProviderName) AS ProviderName, "
            "SUM(ShouldPay) AS ShouldPay FROM StockBill H WHERE StockTypeID = 1"));
        appendDateRange(sql, QStringLiteral("StockDate"), from, to);
        // The storage check is made per bill, keyed by H.StockBillID. The quantity subquery checks
        // bills the same way, so both sides keep the same set of bills.
        appendBillStorageRights(sql, QStringLiteral("StockDetail"), QStringLiteral("StockBillID"), QStringLiteral("H.StockBillID"), db, session);
        sql.append(QStringLiteral(" GROUP BY ProviderID) A LEFT JOIN (SELECT T2.ProviderID, SUM(T1.Amount) AS Amount "
                                  "FROM StockDetail T1 JOIN StockBill T2 ON T1.StockBillID = T2.StockBillID "
                                  "WHERE T2.StockTypeID = 1"));
        appendDateRange(sql, QStringLiteral("T2.StockDate"), from, to);
        appendBillStorageRights(sql, QStringLiteral("StockDetail"), QStringLiteral("StockBillID"), QStringLiteral("T2.StockBillID"), db, session);
        // Q is LEFT JOINed, so a supplier with bills but no lines keeps its row with a NULL
        // Amount. Equal totals are ordered by name.
        sql.append(QStringLiteral(" GROUP BY T2.ProviderID) Q ON Q.ProviderID = A.ProviderID "
                                  "LEFT JOIN CustomerInfo C ON A.ProviderID = C.CustomerID "
                                  "ORDER BY A.ShouldPay DESC, CustomerName"));
        return sql;
    };
    d.columns = {{"CustomerName", "供应商名"}, {"Amount", "供货数量"}, {"ShouldPay", "供货总额", false, FieldFormat::Money},
                 {"ProviderID", "ProviderID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("ShouldPay")};
    d.footerCaptionField = QStringLiteral("CustomerName");
    d.exportColumns = {{"RecId", "序号"}, {"CustomerName", "供应商名"}, {"Amount", "供货数量"},
                       {"ShouldPay", "供货总额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("供应商供货排行");
    // The print shows only name and money; the supplied quantity appears in the grid and the
    // export.
    d.printColumns = {{"RecID", "序号", 12}, {"CustomerName", "供应商名称", 70}, {"ShouldPay", "供货总额", 40, true}};
    d.subtitle = period;
    // The chart labels bars by CustomerName and sizes them by ShouldPay, the same money the list
    // is sorted by.
    d.chart = ReportChart{ChartKind::Ranking, QStringLiteral("供应商供货金额前20名"), QStringLiteral("供货总额"),
                          QStringLiteral("CustomerName"), QStringLiteral("ShouldPay")};
    return d;
}

}
