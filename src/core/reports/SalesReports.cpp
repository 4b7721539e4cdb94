/*
 * Defines the sales report screens and the customer screens reached from the customer ranking,
 * each as a ReportDefinition whose statement lambda builds bound SQL from the panel's filter
 * values. The sales statements read ShipmentBill joined to ShipmentDetail with ShipmentTypeID 2,
 * narrow them with the ReportSql date, text and storage-rights fragments, and group per goods or
 * per customer name; customerRanking also subtracts StockBill rows of StockTypeID 2 per name. Its
 * drills open customerSummary and customerDetail, which read their lines through
 * appendCustomerLines. Each statement appends its fragments in the order of their placeholders,
 * the order the parameters are bound in.
 */
#include "SalesReports.h"
#include "ReportSql.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/TextHelpers.h"

using namespace ReportSql;

namespace SalesReports {

ReportDefinition daily()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportSaleDaily");
    d.caption = QStringLiteral("销售日报");
    d.pair = {9, 1};
    d.filters = {ReportFilter::reportDate(QStringLiteral("Edt_ReportDate"))};
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        const QDate day = v.date(QStringLiteral("Edt_ReportDate"));
        BoundSql sql;
        // Per goods of the day: quantity and quantity-weighted average price, e.g. 2 at 10 and 3
        // at 20 average 16. PaperCode, DeliverAddress and Remark are each the largest value among
        // the goods's lines and bills, so they need not come from one bill. TotalMoney is NULL
        // when the quantity or the average is 0.
        sql.append(QStringLiteral(
            "SELECT B.GoodsName, B.GoodCode, B.Spec, C.GoodsUnitName, A.Amount, A.AvePrice, "
            "CASE WHEN A.Amount <> 0 AND A.AvePrice <> 0 THEN A.Amount * A.AvePrice END AS TotalMoney, "
            "B.Color, A.Remark, B.Brand, B.Model, A.PaperCode, A.DeliverAddress, A.GoodsID "
            "FROM (SELECT MAX(T1.PaperCode) AS PaperCode, MAX(T1.DeliverAddress) AS DeliverAddress, "
            "MAX(T2.Remark) AS Remark, T2.GoodsID, SUM(T2.Amount) AS Amount, "
            "CASE WHEN SUM(T2.Amount) = 0 THEN 0 ELSE SUM(T2.UnitPrice * T2.Amount) / SUM(T2.Amount) END AS AvePrice "
            "FROM ShipmentBill T1, ShipmentDetail T2 WHERE T1.ShipmentBillID = T2.ShipmentBillID "
            "AND T1.ShipmentTypeID = 2"));
        // The same day as both bounds covers that day alone.
        appendDateRange(sql, QStringLiteral("T1.ShipmentDate"), day, day);
        // This screen has no storage filter, so only the user's rights narrow the lines.
        appendStorageRights(sql, QStringLiteral("T2.StorageID"), 0, db, session);
        // Goods and unit are joined after grouping, so a goods missing from GoodsInfo still has
        // its row, with NULL names.
        sql.append(QStringLiteral(" GROUP BY T2.GoodsID) A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                  "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                 {"GoodsUnitName", "商品单位名称"}, {"Amount", "销售数量"}, {"AvePrice", "销售均价"},
                 {"TotalMoney", "销售金额", false, FieldFormat::Money}, {"Color", "颜色"}, {"Remark", "备注"}, {"Brand", "品牌"},
                 {"Model", "型号"}, {"PaperCode", "原始单号"}, {"DeliverAddress", "送货地址"},
                 {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalMoney")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "销售数量"}, {"AvePrice", "销售均价"},
                       {"TotalMoney", "销售金额", FieldFormat::Money}, {"PaperCode", "原始单号"}, {"DeliverAddress", "送货地址"},
                       {"Remark", "备注"}};
    d.exportFileName = QStringLiteral("销售日报");
    d.printColumns = {{"RecID", "序号", 10}, {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25},
                      {"Spec", "商品规格", 25}, {"GoodsUnitName", "单位", 12}, {"Amount", "销售数量", 22, true},
                      {"AvePrice", "销售均价", 22}, {"TotalMoney", "销售金额", 26, true}};
    d.subtitle = [](const ReportFilterValues &v) { return formatDate(v.date(QStringLiteral("Edt_ReportDate"))); };
    return d;
}

ReportDefinition detail()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportSaleDetail");
    d.caption = QStringLiteral("销售明细");
    d.pair = {9, 4};
    d.orientation = QPageLayout::Landscape;
    // The panel lists the storage first, then the period, then the text filters; the statement
    // appends their conditions in its own order.
    d.filters = {
        ReportFilter::storage(QStringLiteral("Cmb_Storage"), QStringLiteral("出货仓库")),
        ReportFilter::date(QStringLiteral("Edt_StartDate"), QStringLiteral("开始日期"), DateDefault::MonthStart),
        ReportFilter::date(QStringLiteral("Edt_EndDate"), QStringLiteral("结束日期"), DateDefault::Today),
        ReportFilter::text(QStringLiteral("Edt_GoodsName"), QStringLiteral("商品名称")),
        ReportFilter::text(QStringLiteral("Edt_GoodCode"), QStringLiteral("商品编码")),
        ReportFilter::text(QStringLiteral("Edt_Spec"), QStringLiteral("商品规格")),
        ReportFilter::text(QStringLiteral("Edt_Model"), QStringLiteral("商品型号")),
        ReportFilter::text(QStringLiteral("Edt_PaperCode"), QStringLiteral("原始单号")),
        ReportFilter::text(QStringLiteral("Edt_CustomerName"), QStringLiteral("客户名称")),
        ReportFilter::text(QStringLiteral("Edt_DeliverCorp"), QStringLiteral("收货单位")),
        ReportFilter::text(QStringLiteral("Edt_BatchNo"), QStringLiteral("批次")),
        ReportFilter::text(QStringLiteral("Edt_InvoiceNo"), QStringLiteral("参考号码")),
    };
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // ShipmentBill is LEFT JOINed, but the WHERE on E.ShipmentTypeID keeps only lines whose
        // bill exists with kind 2. AvePrice is the quantity-weighted average over all StockDetail
        // lines of the goods, with no date or storage limit; goods whose stock-in quantities net
        // to 0 get NULL.
        sql.append(QStringLiteral(
            "SELECT C.GoodsTypeName, F.StorageName, B.GoodsName, B.GoodCode, B.Spec, B.Model AS GoodsModel, D.GoodsUnitName, "
            "E.CustomerName, "
            "E.ShipmentDate, A.Amount, P.AvePrice, A.UnitPrice AS Price, A.Amount * A.UnitPrice AS TotalPrice, "
            "E.ShipmentBillCode, A.Remark, B.Brand, B.Model, E.PaperCode, E.DeliverAddress, B.Color, E.InvoiceNo, "
            "E.DeliverCorp, A.BatchNo, A.GoodsSection, A.GoodsID, A.DetailID, B.CustomField1, B.CustomField2, "
            "B.CustomField3, B.CustomField4, B.CustomField5, B.CustomField6, E.ReportCustomField1, "
            "E.ReportCustomField2, E.ReportCustomField3, E.ReportCustomField4, E.ReportCustomField5 "
            "FROM ShipmentDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
            "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
            "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
            "LEFT JOIN ShipmentBill E ON A.ShipmentBillID = E.ShipmentBillID "
            "LEFT JOIN StorageInfo F ON A.StorageID = F.StorageID "
            // The purchase price per goods reads the goods index of the stock-in lines alone.
            "LEFT JOIN (SELECT GoodsID, SUM(Amount * UnitPrice) / SUM(Amount) AS AvePrice FROM StockDetail "
            "GROUP BY GoodsID HAVING SUM(Amount) <> 0) P ON A.GoodsID = P.GoodsID "
            "WHERE E.ShipmentTypeID = 2"));
        // Each text filter is a case-insensitive contains match and adds nothing when empty; their
        // parameters follow the period's in this order.
        appendPeriod(sql, QStringLiteral("E.ShipmentDate"), v);
        appendLike(sql, QStringLiteral("B.GoodsName"), v.text(QStringLiteral("Edt_GoodsName")));
        appendLike(sql, QStringLiteral("E.PaperCode"), v.text(QStringLiteral("Edt_PaperCode")));
        appendLike(sql, QStringLiteral("E.CustomerName"), v.text(QStringLiteral("Edt_CustomerName")));
        appendLike(sql, QStringLiteral("E.DeliverCorp"), v.text(QStringLiteral("Edt_DeliverCorp")));
        appendLike(sql, QStringLiteral("A.BatchNo"), v.text(QStringLiteral("Edt_BatchNo")));
        appendLike(sql, QStringLiteral("E.InvoiceNo"), v.text(QStringLiteral("Edt_InvoiceNo")));
        appendLike(sql, QStringLiteral("B.GoodCode"), v.text(QStringLiteral("Edt_GoodCode")));
        appendLike(sql, QStringLiteral("B.Spec"), v.text(QStringLiteral("Edt_Spec")));
        appendLike(sql, QStringLiteral("B.Model"), v.text(QStringLiteral("Edt_Model")));
        // Appended last, so the storage parameters are bound last; a chosen storage the user may
        // not see gives no rows.
        appendStorageRights(sql, QStringLiteral("A.StorageID"), v.storageId(QStringLiteral("Cmb_Storage")), db, session);
        return sql;
    };
    // Price and TotalPrice carry the flag set, while AvePrice, the purchase average, does not.
    d.columns = {{"GoodsTypeName", "商品分类"}, {"StorageName", "出货仓库"}, {"GoodsName", "商品名称"},
                 {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"GoodsModel", "商品型号", true}, {"GoodsUnitName", "单位"},
                 {"CustomerName", "客户名称"}, {"ShipmentDate", "销售日期"}, {"Amount", "数量"},
                 {"AvePrice", "平均进价"}, {"Price", "单价", true}, {"TotalPrice", "总价", true},
                 {"ShipmentBillCode", "出库单号"}, {"Remark", "备注"}, {"Brand", "品牌"}, {"Model", "型号"},
                 {"PaperCode", "原始单号"}, {"DeliverAddress", "送货地址"}, {"Color", "颜色"},
                 {"InvoiceNo", "参考号码"}, {"DeliverCorp", "收货单位"}};
    // The batch, key and custom-field columns are appended with their field name as caption and
    // the flag set.
    for (const char *field : {"BatchNo", "GoodsSection", "GoodsID", "DetailID", "CustomField1", "CustomField2",
                              "CustomField3", "CustomField4", "CustomField5", "CustomField6", "ReportCustomField1",
                              "ReportCustomField2", "ReportCustomField3", "ReportCustomField4", "ReportCustomField5"})
        d.columns.append({QString::fromLatin1(field), QString::fromLatin1(field), true});
    // No footerCaptionField is set on this screen.
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"Model", "商品型号"}, {"GoodsUnitName", "单位"}, {"ShipmentDate", "销售日期"},
                       {"Amount", "销售数量"}, {"AvePrice", "平均进价"}, {"Price", "销售价格"},
                       {"TotalPrice", "销售金额"}, {"PaperCode", "原始单号"}, {"DeliverAddress", "送货地址"},
                       {"Remark", "备注"}};
    // The first group text has an empty field name, beside the texts for Amount and TotalPrice.
    d.groupTexts = {{QString(), QStringLiteral("记录数等于%1;")}, {QStringLiteral("Amount"), QStringLiteral("数量=%1;")},
                    {QStringLiteral("TotalPrice"), QStringLiteral("金额=%1;")}};
    d.exportFileName = QStringLiteral("销售明细表");
    d.printColumns = {{"RecID", "序号", 10}, {"ShipmentDate", "销售日期", 34}, {"CustomerName", "客户名称", 35},
                      {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25}, {"Spec", "商品规格", 22},
                      {"GoodsUnitName", "单位", 12}, {"Amount", "数量", 20, true}, {"Price", "单价", 20},
                      {"TotalPrice", "总价", 25, true}, {"StorageName", "仓库", 25}};
    d.subtitle = period;
    return d;
}

ReportDefinition monthly()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportSaleMonth");
    d.caption = QStringLiteral("销售月报");
    d.pair = {9, 2};
    d.filters = {ReportFilter::yearMonth(QStringLiteral("Cmb_Month"))};
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT B.GoodsName, B.GoodCode, B.Spec, C.GoodsUnitName, A.Amount, A.AvePrice, "
            "CASE WHEN A.Amount <> 0 AND A.AvePrice <> 0 THEN A.Amount * A.AvePrice END AS TotalMoney, "
            "B.Brand, B.Model, B.Color, A.GoodsID "
            "FROM (SELECT T2.GoodsID, SUM(T2.Amount) AS Amount, "
            "CASE WHEN SUM(T2.Amount) = 0 THEN 0 ELSE SUM(T2.UnitPrice * T2.Amount) / SUM(T2.Amount) END AS AvePrice "
            "FROM ShipmentBill T1 JOIN ShipmentDetail T2 ON T1.ShipmentBillID = T2.ShipmentBillID "
            "WHERE T1.ShipmentTypeID = 2"));
        // The month filter's date through its monthEnd; appendDateRange extends the end to the
        // start of the next day.
        appendDateRange(sql, QStringLiteral("T1.ShipmentDate"), v.date(QStringLiteral("Cmb_Month")),
                        v.monthEnd(QStringLiteral("Cmb_Month")));
        appendStorageRights(sql, QStringLiteral("T2.StorageID"), 0, db, session);
        sql.append(QStringLiteral(" GROUP BY T2.GoodsID) A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                  "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"GoodsUnitName", "商品单位名称"},
                 {"Amount", "销售数量"}, {"AvePrice", "销售均价"}, {"TotalMoney", "销售金额", false, FieldFormat::Money},
                 {"Brand", "品牌"}, {"Model", "型号"}, {"Color", "颜色"}, {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalMoney")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "销售数量"}, {"AvePrice", "销售均价"},
                       {"TotalMoney", "销售金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("销售月报");
    d.printColumns = {{"RecID", "序号", 10}, {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25},
                      {"Spec", "商品规格", 25}, {"GoodsUnitName", "单位", 12}, {"Amount", "销售数量", 22, true},
                      {"AvePrice", "销售均价", 22}, {"TotalMoney", "销售金额", 26, true}};
    d.subtitle = [](const ReportFilterValues &v) { return v.monthText(QStringLiteral("Cmb_Month")); };
    // The chart has its own statement over the same bills, month and storage rights as the grid,
    // giving the money per day of the month.
    ReportChart chart;
    chart.kind = ChartKind::Daily;
    chart.title = QStringLiteral("每日销售金额");
    chart.valueCaption = QStringLiteral("销售金额");
    chart.monthFilter = QStringLiteral("Cmb_Month");
    chart.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // The dialect supplies the day-of-month expression, so its text differs per engine; the
        // same text goes into SELECT and GROUP BY so both use one expression.
        const QString day = db.dialect().dayOfMonth(QStringLiteral("T1.ShipmentDate"));
        BoundSql sql;
        sql.append(QStringLiteral("SELECT %1 AS Day, SUM(T2.UnitPrice * T2.Amount) AS Money FROM ShipmentBill T1 "
                                  "JOIN ShipmentDetail T2 ON T1.ShipmentBillID = T2.ShipmentBillID "
                                  "WHERE T1.ShipmentTypeID = 2").arg(day));
        appendDateRange(sql, QStringLiteral("T1.ShipmentDate"), v.date(QStringLiteral("Cmb_Month")),
                        v.monthEnd(QStringLiteral("Cmb_Month")));
        appendStorageRights(sql, QStringLiteral("T2.StorageID"), 0, db, session);
        // Days without sales produce no row.
        sql.append(QStringLiteral(" GROUP BY %1").arg(day));
        return sql;
    };
    d.chart = chart;
    return d;
}

ReportDefinition summary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportSaleCol");
    d.caption = QStringLiteral("销售汇总表");
    d.pair = {9, 3};
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT A.GoodsID, C.GoodsTypeName, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Color, D.GoodsUnitName, "
            "A.Amount, A.AvePrice AS Price, A.Amount * A.AvePrice AS TotalPrice, B.Brand "
            "FROM (SELECT T1.GoodsID, SUM(T1.Amount) AS Amount, "
            "CASE WHEN SUM(T1.Amount) = 0 THEN 0 ELSE SUM(T1.UnitPrice * T1.Amount) / SUM(T1.Amount) END AS AvePrice "
            "FROM ShipmentDetail T1 JOIN ShipmentBill T2 ON T1.ShipmentBillID = T2.ShipmentBillID "
            "WHERE T2.ShipmentTypeID = 2"));
        appendPeriod(sql, QStringLiteral("T2.ShipmentDate"), v);
        appendStorageRights(sql, QStringLiteral("T1.StorageID"), 0, db, session);
        // HAVING drops goods whose quantities net to 0, so TotalPrice is the product of a nonzero
        // quantity and its average.
        sql.append(QStringLiteral(" GROUP BY T1.GoodsID HAVING SUM(T1.Amount) <> 0) A "
                                  "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                  "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                                  "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID"));
        return sql;
    };
    d.columns = {{"GoodsTypeName", "商品分类"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                 {"Model", "商品型号"}, {"Color", "颜色"}, {"GoodsUnitName", "单位"}, {"Amount", "销售数量"},
                 {"Price", "平均售价"}, {"TotalPrice", "总金额", false, FieldFormat::Money}, {"Brand", "品牌"},
                 {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    // The lines below are the bills the totals counted: sales of the period.
    ReportDetailGrid lines;
    lines.keyField = QStringLiteral("GoodsID");
    lines.caption = QStringLiteral("销售明细");
    // The goods id is bound with the first fragment, since its placeholder comes first, then the
    // period and storage parameters; with the same period and rights as the summary, the lines are
    // those the goods's row summed.
    lines.statement = [](const QVariant &goodsId, const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Color, D.GoodsUnitName, E.ShipmentDate, A.Amount, "
            "A.UnitPrice AS Price, CASE WHEN A.Amount <> 0 AND A.UnitPrice <> 0 THEN A.Amount * A.UnitPrice END AS TotalPrice, "
            "A.Remark, A.DetailID FROM ShipmentDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
            "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
            "JOIN ShipmentBill E ON A.ShipmentBillID = E.ShipmentBillID "
            "WHERE E.ShipmentTypeID = 2 AND A.GoodsID = ?"),
                   {goodsId.toInt()});
        appendPeriod(sql, QStringLiteral("E.ShipmentDate"), v);
        appendStorageRights(sql, QStringLiteral("A.StorageID"), 0, db, session);
        return sql;
    };
    lines.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                     {"Color", "颜色"}, {"GoodsUnitName", "单位"}, {"ShipmentDate", "出库日期"}, {"Amount", "数量"},
                     {"Price", "单价"}, {"TotalPrice", "总价", false, FieldFormat::Money}, {"Remark", "备注"},
                     {"DetailID", "DetailID", true}};
    lines.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    lines.footerCaptionField = QStringLiteral("GoodsName");
    d.detailGrid = lines;
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"Model", "商品型号"}, {"Color", "颜色"}, {"GoodsUnitName", "单位"}, {"Amount", "销售数量"},
                       {"Price", "销售均价"}, {"TotalPrice", "销售金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("销售汇总表");
    d.printColumns = {{"RecID", "序号", 10}, {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25},
                      {"Spec", "商品规格", 25}, {"GoodsUnitName", "单位", 12}, {"Amount", "销售数量", 22, true},
                      {"Price", "平均售价", 22}, {"TotalPrice", "总金额", 26, true}};
    d.subtitle = period;
    return d;
}

ReportDefinition goodsRanking()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportSaleTop");
    d.caption = QStringLiteral("商品销售排行榜");
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT COALESCE(T2.GoodsName, '(已删除)') AS GoodsName, T2.GoodCode, T2.Spec, T2.Model, T2.Brand, "
            "T3.GoodsUnitName, T1.GoodsID, T1.Amount, T1.SalePrice, T1.TotalMoney "
            "FROM (SELECT B.GoodsID, SUM(B.Amount) AS Amount, "
            "CASE WHEN SUM(B.Amount) = 0 THEN 0 ELSE SUM(B.Amount * B.UnitPrice) / SUM(B.Amount) END AS SalePrice, "
            "SUM(B.Amount * B.UnitPrice) AS TotalMoney FROM ShipmentBill A JOIN ShipmentDetail B "
            "ON A.ShipmentBillID = B.ShipmentBillID WHERE B.Amount <> 0 AND A.ShipmentTypeID = 2"));
        appendPeriod(sql, QStringLiteral("A.ShipmentDate"), v);
        appendStorageRights(sql, QStringLiteral("B.StorageID"), 0, db, session);
        // Highest money first, ties ordered by GoodsName.
        sql.append(QStringLiteral(" GROUP BY B.GoodsID) T1 LEFT JOIN GoodsInfo T2 ON T1.GoodsID = T2.GoodsID "
                                  "LEFT JOIN GoodsUnit T3 ON T2.GoodsUnitID = T3.GoodsUnitID "
                                  "ORDER BY T1.TotalMoney DESC, GoodsName"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "型号"},
                 {"Brand", "品牌"}, {"GoodsUnitName", "商品单位"}, {"Amount", "销售数量"}, {"SalePrice", "销售均价"},
                 {"TotalMoney", "销售金额", false, FieldFormat::Money}, {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalMoney")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "销售数量"}, {"SalePrice", "销售均价"},
                       {"TotalMoney", "销售金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("商品销售排行表");
    d.printColumns = {{"RecID", "序号", 12}, {"GoodsName", "商品名称", 50}, {"GoodCode", "商品编码", 28},
                      {"Spec", "商品规格", 25}, {"GoodsUnitName", "单位", 14}, {"Amount", "销售数量", 24, true},
                      {"SalePrice", "销售均价", 24}, {"TotalMoney", "销售金额", 28, true}};
    d.subtitle = period;
    // The chart reads GoodsName and TotalMoney from the rows, with GoodCode as a further field.
    d.chart = ReportChart{ChartKind::Ranking, QStringLiteral("商品销售金额前20名"), QStringLiteral("销售金额"),
                          QStringLiteral("GoodsName"), QStringLiteral("TotalMoney"), QStringLiteral("GoodCode")};
    return d;
}

ReportDefinition customerRanking()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_CustomerTop");
    d.caption = QStringLiteral("客户排行榜");
    d.filters = periodFilters(DateDefault::Empty, DateDefault::Empty);
    // The two dates are read once and used for both the sales and the returns, so both halves
    // cover the same period.
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        const QDate from = v.date(QStringLiteral("Edt_StartDate"));
        const QDate to = v.date(QStringLiteral("Edt_EndDate"));
        // Sales per customer name with the purchase returns of the same name; returns of
        // customers without sales are not listed.
        BoundSql sql;
        // S sums ShouldReceive of the ShipmentTypeID 2 bills per customer name, with the largest
        // CustomerID under that name. Example: sales 500 and returns 120 give Balance 380; with no
        // returns of that name R has no row, so ShouldPay is 0 and Balance 500.
        sql.append(QStringLiteral(
            "SELECT S.CustomerID, S.CustomerName, S.ShouldReceive, COALESCE(R.ShouldPay, 0) AS ShouldPay, "
            "S.ShouldReceive - COALESCE(R.ShouldPay, 0) AS Balance FROM (SELECT MAX(CustomerID) AS CustomerID, "
            "SUM(ShouldReceive) AS ShouldReceive, CustomerName FROM ShipmentBill H WHERE ShipmentTypeID = 2"));
        // The column is unqualified because the S subquery reads ShipmentBill alone, under the
        // alias H.
        appendDateRange(sql, QStringLiteral("ShipmentDate"), from, to);
        // For a user with UserType above 0 a bill counts when any of its lines lies in an allowed
        // storage, and then its whole ShouldReceive counts.
        appendBillStorageRights(sql, QStringLiteral("ShipmentDetail"), QStringLiteral("ShipmentBillID"), QStringLiteral("H.ShipmentBillID"),
                                db, session);
        // A return of a customer deleted since goes by the name the return stored.
        sql.append(QStringLiteral(" GROUP BY CustomerName) S LEFT JOIN (SELECT COALESCE(B.CustomerName, A.ProviderName) AS CustomerName, "
                                  "SUM(A.ShouldPay) AS ShouldPay FROM StockBill A LEFT JOIN CustomerInfo B ON A.ProviderID = B.CustomerID "
                                  "WHERE A.StockTypeID = 2"));
        // R reads StockBill rows of StockTypeID 2 within the same period and, for users with
        // UserType above 0, by the storages of their lines.
        appendDateRange(sql, QStringLiteral("A.StockDate"), from, to);
        appendBillStorageRights(sql, QStringLiteral("StockDetail"), QStringLiteral("StockBillID"), QStringLiteral("A.StockBillID"), db, session);
        // Returns are joined by name, so a return whose name matches no sales row is dropped and
        // the order follows sales alone.
        sql.append(QStringLiteral(" GROUP BY COALESCE(B.CustomerName, A.ProviderName)) R ON R.CustomerName = S.CustomerName "
                                  "ORDER BY S.ShouldReceive DESC, S.CustomerName"));
        return sql;
    };
    d.columns = {{"CustomerName", "客户名称"}, {"ShouldReceive", "采购总额", false, FieldFormat::Money},
                 {"ShouldPay", "退货总额", false, FieldFormat::Money}, {"Balance", "实际金额", false, FieldFormat::Money},
                 {"CustomerID", "CustomerID", true}};
    // Only ShouldReceive is summed in the footer; returns and balance are not totalled.
    d.footerSums = {QStringLiteral("ShouldReceive")};
    d.footerCaptionField = QStringLiteral("CustomerName");
    // The export carries the sales amount alone, without returns or balance.
    d.exportColumns = {{"RecId", "序号"}, {"CustomerName", "客户名称"}, {"ShouldReceive", "采购金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("客户排行榜");
    // Both drills map the row's CustomerName into the target's Edt_CustomerName and name the two
    // date filters, which the targets read for their period.
    const QHash<QString, QString> customer{{QStringLiteral("Edt_CustomerName"), QStringLiteral("CustomerName")}};
    const QStringList dates{QStringLiteral("Edt_StartDate"), QStringLiteral("Edt_EndDate")};
    d.drills << ReportDrill::fromRow(QStringLiteral("TB_Summary"), QStringLiteral("汇总(&C)"), customerSummary, customer, dates);
    ReportDrill detail = ReportDrill::fromRow(QStringLiteral("TB_Detail"), QStringLiteral("明细(&D)"), customerDetail, customer, dates);
    // Double-clicking a row triggers the detail drill.
    detail.onDoubleClick = true;
    d.drills << detail;
    d.printColumns = {{"RecID", "序号", 12}, {"CustomerName", "客户名称", 70}, {"ShouldReceive", "采购总额", 40, true}};
    d.subtitle = period;
    d.chart = ReportChart{ChartKind::Ranking, QStringLiteral("客户采购金额前20名"), QStringLiteral("采购总额"),
                          QStringLiteral("CustomerName"), QStringLiteral("ShouldReceive")};
    return d;
}

namespace {

// The customer name filter comes first, then the period with both dates empty.
QList<ReportFilter> customerFilters()
{
    QList<ReportFilter> filters{ReportFilter::text(QStringLiteral("Edt_CustomerName"), QStringLiteral("客户名称"))};
    filters << periodFilters(DateDefault::Empty, DateDefault::Empty);
    return filters;
}

// The customer's stock-out lines of the period: every kind, the exact name on the bill.
void appendCustomerLines(BoundSql &sql, const ReportFilterValues &v, Database &db, const Session &session)
{
    // The name is bound with the first fragment and matched exactly, not by LIKE. ShipmentTypeID
    // is not tested, so every stock-out kind under that name counts, and the inner join to
    // GoodsInfo drops lines whose goods have no GoodsInfo row.
    sql.append(QStringLiteral(" FROM ShipmentBill A JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID "
                              "JOIN GoodsInfo C ON B.GoodsID = C.GoodsID WHERE A.CustomerName = ?"),
               {v.text(QStringLiteral("Edt_CustomerName"))});
    // The period and storage parameters follow the name's, in placeholder order.
    appendPeriod(sql, QStringLiteral("A.ShipmentDate"), v);
    appendStorageRights(sql, QStringLiteral("B.StorageID"), 0, db, session);
}

} // namespace

ReportDefinition customerDetail()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_CustomerDetail");
    d.caption = QStringLiteral("客户采购详细");
    d.filters = customerFilters();
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // One row per line without grouping; TotalPrice is the plain product, 0 when either factor
        // is 0.
        sql.append(QStringLiteral("SELECT A.ShipmentDate, C.GoodsName, C.GoodCode, C.Spec, B.Amount, B.UnitPrice, "
                                  "B.Amount * B.UnitPrice AS TotalPrice"));
        appendCustomerLines(sql, v, db, session);
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"ShipmentDate", "交易日期"},
                 {"Amount", "数量"}, {"UnitPrice", "单价"}, {"TotalPrice", "总价", false, FieldFormat::Money}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"ShipmentDate", "交易时间"}, {"Amount", "数量"}, {"UnitPrice", "单价"},
                       {"TotalPrice", "总价", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("客户采购详细");
    d.printColumns = {{"RecID", "序号", 12}, {"ShipmentDate", "交易日期", 34}, {"GoodsName", "商品名称", 50},
                      {"GoodCode", "商品编码", 28}, {"Spec", "商品规格", 25}, {"Amount", "数量", 22, true},
                      {"UnitPrice", "单价", 22}, {"TotalPrice", "总价", 26, true}};
    // The customer name comes before the period in the subtitle.
    d.subtitle = [](const ReportFilterValues &v) { return v.text(QStringLiteral("Edt_CustomerName")) + QLatin1Char(' ') + period(v); };
    return d;
}

ReportDefinition customerSummary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_CustomerStockCol");
    d.caption = QStringLiteral("客户采购汇总");
    d.filters = customerFilters();
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // Grouped by B.GoodsID alone, so the goods fields go through MAX; with one GoodsInfo row
        // per GoodsID, MAX yields that row's value.
        sql.append(QStringLiteral("SELECT B.GoodsID, MAX(C.GoodsName) AS GoodsName, MAX(C.GoodCode) AS GoodCode, "
                                  "MAX(C.Spec) AS Spec, SUM(B.Amount) AS Amount, SUM(B.Amount * B.UnitPrice) AS TotalPrice"));
        appendCustomerLines(sql, v, db, session);
        // appendCustomerLines ends with WHERE conditions, so GROUP BY can follow it directly.
        sql.append(QStringLiteral(" GROUP BY B.GoodsID"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Amount", "数量"},
                 {"TotalPrice", "总价", false, FieldFormat::Money}, {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"Amount", "数量"}, {"TotalPrice", "总价", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("客户采购汇总");
    d.printColumns = {{"RecID", "序号", 12}, {"GoodsName", "商品名称", 55}, {"GoodCode", "商品编码", 30},
                      {"Spec", "商品规格", 28}, {"Amount", "数量", 24, true}, {"TotalPrice", "总价", 28, true}};
    d.subtitle = [](const ReportFilterValues &v) { return v.text(QStringLiteral("Edt_CustomerName")) + QLatin1Char(' ') + period(v); };
    return d;
}

} // namespace SalesReports
