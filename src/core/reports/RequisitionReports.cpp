/*
 * Defines the requisition report screens as ReportDefinition values: each sets filters, a
 * statement lambda that builds bound SQL from the filter values, grid, export and print columns,
 * footer sums and a subtitle, and some add a detail grid, a drill or a chart. The statements share
 * appendRequisitions, which appends the FROM and WHERE over ShipmentDetail A joined to
 * ShipmentBill B with ShipmentTypeID 3, the date range and the user's storage rights, so every
 * screen starts from the same lines before its own grouping. Parameters bind in the order
 * fragments are appended, so each statement appends its clauses in the order their placeholders
 * appear.
 */
#include "RequisitionReports.h"
#include "ReportSql.h"
#include "data/Database.h"
#include "data/TextHelpers.h"
#include "reference/GoodsTypes.h"

using namespace ReportSql;

namespace RequisitionReports {

namespace {

// Filter key shared by the department text filter, the department statements and subtitles, and
// the drill from departmentSummary to departmentByType.
const QString kDeptName = QStringLiteral("Edt_DeptName");

// Joins GoodsInfo as G on the line's goods; statements that also need unit or type join those on G
// after this text.
const QString kGoodsJoins = QStringLiteral(" LEFT JOIN GoodsInfo G ON A.GoodsID = G.GoodsID");

// The requisition lines A with their bills B (and the joins given): the dates, the storages the
// user may see.
void appendRequisitions(BoundSql &sql, const QDate &from, const QDate &to, Database &db, const Session &session,
                        const QString &joins = {})
{
    // The fragment carries the FROM and a first WHERE condition, so the caller has already written
    // its SELECT list and appends GROUP BY or further AND conditions after it.
    sql.append(QStringLiteral(" FROM ShipmentDetail A JOIN ShipmentBill B ON A.ShipmentBillID = B.ShipmentBillID") + joins +
               QStringLiteral(" WHERE B.ShipmentTypeID = 3"));
    appendDateRange(sql, QStringLiteral("B.ShipmentDate"), from, to);
    // Chosen storage 0 adds no storage filter beyond the rights: ordinary users are kept to their
    // allowed storages and lines without one, others get no clause.
    appendStorageRights(sql, QStringLiteral("A.StorageID"), 0, db, session);
}

// Reads the period from Edt_StartDate and Edt_EndDate, the keys periodFilters declares; an empty
// date leaves that bound open.
void appendRequisitions(BoundSql &sql, const ReportFilterValues &v, Database &db, const Session &session,
                        const QString &joins = {})
{
    appendRequisitions(sql, v.date(QStringLiteral("Edt_StartDate")), v.date(QStringLiteral("Edt_EndDate")), db, session, joins);
}

// Per goods of the days: quantity, average price (0 when the quantities sum to 0) and the money
// when neither is 0.
BoundSql perGoods(const QDate &from, const QDate &to, Database &db, const Session &session)
{
    BoundSql sql;
    // The inner query groups the lines per goods; the average is weighted by quantity, e.g. 2 at
    // 10 and 3 at 20 give (20 + 60) / 5 = 16. TotalMoney is NULL rather than 0 when the quantity
    // or the average is 0, and goods whose quantities net to 0 still get a row with average 0.
    sql.append(QStringLiteral(
        "SELECT G.GoodsName, G.GoodCode, G.Spec, U.GoodsUnitName, R.Amount, R.AvePrice, "
        "CASE WHEN R.Amount <> 0 AND R.AvePrice <> 0 THEN R.Amount * R.AvePrice END AS TotalMoney, "
        "G.Brand, G.Model, R.GoodsID FROM (SELECT A.GoodsID, SUM(A.Amount) AS Amount, "
        "CASE WHEN SUM(A.Amount) = 0 THEN 0 ELSE SUM(A.Amount * A.UnitPrice) / SUM(A.Amount) END AS AvePrice"));
    appendRequisitions(sql, from, to, db, session);
    // Goods and unit are joined after grouping, so a goods missing from GoodsInfo still yields a
    // row, with NULL name fields.
    sql.append(QStringLiteral(" GROUP BY A.GoodsID) R LEFT JOIN GoodsInfo G ON R.GoodsID = G.GoodsID "
                              "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID"));
    return sql;
}

QList<ReportGridColumn> perGoodsColumns(const QString &priceCaption, bool moneyShown)
{
    // AvePrice and TotalMoney take !moneyShown as their third value, the flag the GoodsID key
    // column sets to true; daily passes false and monthly true.
    return {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"GoodsUnitName", "商品单位名称"},
            {"Amount", "领用数量"}, {"AvePrice", priceCaption, !moneyShown},
            {"TotalMoney", "总金额", !moneyShown, FieldFormat::Money}, {"Brand", "品牌"}, {"Model", "型号"},
            {"GoodsID", "GoodsID", true}};
}

// The built-in print of the per-goods screens.
QList<ReportColumn> perGoodsPrint()
{
    // RecID is not a column of the perGoods statement; Amount is the only entry given the fourth
    // value true.
    return {{"RecID", "序号", 12}, {"GoodsName", "商品名称", 50}, {"GoodCode", "商品编码", 28}, {"Spec", "规格", 25},
            {"GoodsUnitName", "单位", 14}, {"Amount", "数量", 24, true}, {"Model", "型号", 25}};
}

// Sums Amount and the given money column, whose name differs by screen (TotalMoney or TotalPrice),
// with the footer caption under GoodsName.
void perGoodsFooter(ReportDefinition &d, const QString &moneyField)
{
    d.footerSums = {QStringLiteral("Amount"), moneyField};
    d.footerCaptionField = QStringLiteral("GoodsName");
}

QList<ReportFilter> departmentFilters()
{
    // Both dates start empty, so until the user sets them the period is open on both sides.
    QList<ReportFilter> filters = periodFilters(DateDefault::Empty, DateDefault::Empty);
    filters << ReportFilter::text(kDeptName, QStringLiteral("部门名称"));
    return filters;
}

} // namespace

ReportDefinition daily()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingDaily");
    d.caption = QStringLiteral("领用日报");
    d.printTitle = QStringLiteral("生产领用日报表");
    d.hasDesign = false;
    // A single date, which the statement passes as both bounds to cover that one day.
    d.filters = {ReportFilter::reportDate(QStringLiteral("Edt_ReportDate"))};
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        const QDate day = v.date(QStringLiteral("Edt_ReportDate"));
        return perGoods(day, day, db, session);
    };
    // Daily passes moneyShown false, so its average and money columns carry the flag set.
    d.columns = perGoodsColumns(QStringLiteral("领用均价"), false);
    perGoodsFooter(d, QStringLiteral("TotalMoney"));
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "领用数量"}};
    d.exportFileName = QStringLiteral("生产领用日报表");
    d.printColumns = perGoodsPrint();
    d.subtitle = [](const ReportFilterValues &v) { return formatDate(v.date(QStringLiteral("Edt_ReportDate"))); };
    return d;
}

ReportDefinition monthly()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingMonth");
    d.caption = QStringLiteral("领用月报表");
    d.printTitle = QStringLiteral("生产领用月报表");
    d.hasDesign = false;
    d.filters = {ReportFilter::yearMonth(QStringLiteral("Cmb_Month"))};
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // From the month filter's date to its monthEnd; appendDateRange extends the end to the
        // start of the next day, so the whole last day counts.
        return perGoods(v.date(QStringLiteral("Cmb_Month")), v.monthEnd(QStringLiteral("Cmb_Month")), db, session);
    };
    d.columns = perGoodsColumns(QStringLiteral("销售均价"), true);
    perGoodsFooter(d, QStringLiteral("TotalMoney"));
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "领用数量"}, {"AvePrice", "销售均价"},
                       {"TotalMoney", "总金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("领用月报");
    d.printColumns = perGoodsPrint();
    d.subtitle = [](const ReportFilterValues &v) { return v.monthText(QStringLiteral("Cmb_Month")); };
    return d;
}

ReportDefinition summary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingCol");
    d.caption = QStringLiteral("生产领用汇总表");
    d.hasDesign = false;
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT R.GoodsID, G.GoodsName, G.GoodCode, G.Spec, G.Model, T.GoodsTypeName, U.GoodsUnitName, R.Amount, "
            "R.AvePrice AS Price, R.Amount * R.AvePrice AS TotalPrice, G.Brand FROM (SELECT A.GoodsID, "
            "SUM(A.Amount) AS Amount, "
            "CASE WHEN SUM(A.Amount) = 0 THEN 0 ELSE SUM(A.Amount * A.UnitPrice) / SUM(A.Amount) END AS AvePrice"));
        appendRequisitions(sql, v, db, session);
        // HAVING drops goods whose quantities net to 0, so the average's 0 branch never reaches
        // this grid and TotalPrice is a plain product of a nonzero quantity and its average.
        sql.append(QStringLiteral(" GROUP BY A.GoodsID HAVING SUM(A.Amount) <> 0) R "
                                  "LEFT JOIN GoodsInfo G ON R.GoodsID = G.GoodsID "
                                  "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID "
                                  "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                 {"GoodsUnitName", "单位"}, {"Amount", "领用数量"}, {"Price", "平均售价"},
                 {"TotalPrice", "总金额", false, FieldFormat::Money}, {"Brand", "品牌"},
                 {"GoodsTypeName", "商品分类", true}, {"GoodsID", "GoodsID", true}};
    // The money footer sums TotalPrice here, the alias this statement uses instead of TotalMoney.
    perGoodsFooter(d, QStringLiteral("TotalPrice"));
    // The lines below are the ones the totals counted: the goods's requisitions of the period.
    ReportDetailGrid lines;
    // keyField names GoodsID, the flagged key column of the summary rows; the lines statement
    // takes a QVariant that it binds as the goods id.
    lines.keyField = QStringLiteral("GoodsID");
    lines.caption = QStringLiteral("领用明细");
    lines.statement = [](const QVariant &goodsId, const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT G.GoodsName, G.GoodCode, G.Spec, G.Model, U.GoodsUnitName, B.ShipmentDate, B.CustomerName, A.Amount, "
            "A.UnitPrice AS Price, CASE WHEN A.Amount <> 0 AND A.UnitPrice <> 0 THEN A.Amount * A.UnitPrice END AS TotalPrice, "
            "A.Remark, A.DetailID"));
        // The same appendRequisitions call as the summary, with LEFT JOINs that add no rows, so
        // the lines are the ones that goods's summary row grouped.
        appendRequisitions(sql, v, db, session,
                           kGoodsJoins + QStringLiteral(" LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID"));
        // The goods condition is appended after appendRequisitions, so its parameter follows the
        // date and storage parameters just as its placeholder does.
        sql.append(QStringLiteral(" AND A.GoodsID = ?"), {goodsId.toInt()});
        return sql;
    };
    lines.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                     {"GoodsUnitName", "单位"}, {"ShipmentDate", "出库日期"}, {"CustomerName", "领用部门"},
                     {"Amount", "数量"}, {"Price", "单价"}, {"TotalPrice", "总价", false, FieldFormat::Money},
                     {"Remark", "备注"}, {"DetailID", "DetailID", true}};
    lines.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    lines.footerCaptionField = QStringLiteral("GoodsName");
    d.detailGrid = lines;
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "领用数量"}, {"Price", "销售均价"},
                       {"TotalPrice", "总金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("领用汇总表");
    d.printColumns = perGoodsPrint();
    // period is passed as the subtitle function itself: the two period dates joined by 至.
    d.subtitle = period;
    return d;
}

ReportDefinition detail()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingDetail");
    d.caption = QStringLiteral("生产领用明细表");
    d.pair = {11, 4};
    d.orientation = QPageLayout::Landscape;
    d.filters = periodFilters(DateDefault::Empty, DateDefault::Empty);
    d.filters << ReportFilter::text(QStringLiteral("Edt_Keyword"), QStringLiteral("关键字"))
              << ReportFilter::storage(QStringLiteral("Cmb_Storage"), QStringLiteral("仓库名称"))
              << ReportFilter::lookupList(QStringLiteral("Cmb_GoodsType"), QStringLiteral("商品分类"), ReportLookup::GoodsType)
              << ReportFilter::text(kDeptName, QStringLiteral("部门名称"));
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral(
            "SELECT G.GoodsName, G.GoodCode, G.Spec, G.Model AS GoodsModel, U.GoodsUnitName, T.GoodsTypeName, S.StorageName, "
            "B.CustomerName, B.ShipmentDate, A.Amount, A.UnitPrice AS Price, A.Amount * A.UnitPrice AS TotalPrice, "
            "G.Brand, G.Model, A.Remark, A.GoodsID, A.DetailID, B.ReportCustomField1, B.ReportCustomField2, "
            "B.ReportCustomField3, B.ReportCustomField4 "
            "FROM ShipmentDetail A JOIN ShipmentBill B ON A.ShipmentBillID = B.ShipmentBillID "
            "LEFT JOIN GoodsInfo G ON A.GoodsID = G.GoodsID LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID "
            "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID LEFT JOIN StorageInfo S ON A.StorageID = S.StorageID "
            "WHERE B.ShipmentTypeID = 3"));
        // The chosen storage narrows the lines; a storage the user may not see gives no rows at
        // all.
        appendStorageRights(sql, QStringLiteral("A.StorageID"), v.storageId(QStringLiteral("Cmb_Storage")), db, session);
        // Only a positive key adds a goods type condition.
        if (const int type = v.key(QStringLiteral("Cmb_GoodsType")); type > 0) {
            // A type counts with every type below it.
            QVariantList params;
            // subtree supplies the chosen type's ids; placeholderList returns their placeholder
            // text and fills params, which are bound with the clause.
            const QString list = placeholderList(GoodsTypes(db).subtree(type), params);
            // As a condition on G it also drops lines whose goods have no GoodsInfo row, which the
            // LEFT JOIN would otherwise keep.
            sql.append(QStringLiteral(" AND G.GoodsTypeID IN (%1)").arg(list), params);
        }
        appendPeriod(sql, QStringLiteral("B.ShipmentDate"), v);
        appendLike(sql, QStringLiteral("B.CustomerName"), v.text(kDeptName));
        // The keyword matches when any of these seven columns contains it; an empty keyword adds
        // nothing.
        appendLikeAny(sql,
                      {QStringLiteral("G.GoodsName"), QStringLiteral("G.GoodCode"), QStringLiteral("G.Spec"),
                       QStringLiteral("B.ReportCustomField1"), QStringLiteral("B.ReportCustomField2"),
                       QStringLiteral("B.ReportCustomField3"), QStringLiteral("B.ReportCustomField4")},
                      v.text(QStringLiteral("Edt_Keyword")));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"GoodsModel", "商品型号", true},
                 {"GoodsUnitName", "单位"}, {"GoodsTypeName", "商品分类"}, {"StorageName", "领用仓库"},
                 {"CustomerName", "领用部门"}, {"ShipmentDate", "领用日期"}, {"Amount", "数量"}, {"Price", "单价"},
                 {"TotalPrice", "总金额", false, FieldFormat::Money}, {"Brand", "品牌"}, {"Model", "型号"}, {"Remark", "备注"}};
    // The key and custom-field columns are appended with their field name as caption and the flag
    // set, as GoodsID is on the other screens.
    for (const char *field : {"GoodsID", "DetailID", "ReportCustomField1", "ReportCustomField2", "ReportCustomField3",
                              "ReportCustomField4"})
        d.columns.append({QString::fromLatin1(field), QString::fromLatin1(field), true});
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "领用数量"}, {"Price", "销售均价"},
                       {"TotalPrice", "总金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("领用明细表");
    d.printColumns = {{"RecID", "序号", 10}, {"ShipmentDate", "领用日期", 34}, {"CustomerName", "领用部门", 35},
                      {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25}, {"Spec", "商品规格", 22},
                      {"GoodsUnitName", "单位", 12}, {"Amount", "数量", 20, true}, {"Price", "单价", 20},
                      {"TotalPrice", "总金额", 25, true}, {"StorageName", "仓库", 25}};
    d.subtitle = period;
    return d;
}

ReportDefinition goodsRanking()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingTop");
    d.caption = QStringLiteral("商品领用排行榜");
    d.printTitle = QStringLiteral("商品领用排行表");
    d.hasDesign = false;
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // Goods missing from GoodsInfo keep their rows under the (已删除) name through COALESCE,
        // since the join to GoodsInfo comes after grouping.
        sql.append(QStringLiteral(
            "SELECT COALESCE(G.GoodsName, '(已删除)') AS GoodsName, G.GoodCode, G.Spec, G.Model, G.Brand, U.GoodsUnitName, "
            "R.GoodsID, R.Amount, R.SalePrice, R.TotalMoney FROM (SELECT A.GoodsID, SUM(A.Amount) AS Amount, "
            "CASE WHEN SUM(A.Amount) = 0 THEN 0 ELSE SUM(A.Amount * A.UnitPrice) / SUM(A.Amount) END AS SalePrice, "
            "SUM(A.Amount * A.UnitPrice) AS TotalMoney"));
        appendRequisitions(sql, v, db, session);
        // Lines of quantity 0 are left out before grouping, so they neither count nor make a goods
        // appear; goods whose other lines net to 0 still show with average 0. Ties in money are
        // ordered by name.
        sql.append(QStringLiteral(" AND A.Amount <> 0 GROUP BY A.GoodsID) R LEFT JOIN GoodsInfo G ON R.GoodsID = G.GoodsID "
                                  "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
                                  "ORDER BY R.TotalMoney DESC, GoodsName"));
        return sql;
    };
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "型号"},
                 {"Brand", "品牌"}, {"GoodsUnitName", "商品单位"}, {"Amount", "领用数量"}, {"SalePrice", "销售均价"},
                 {"TotalMoney", "总金额", false, FieldFormat::Money}, {"GoodsID", "GoodsID", true}};
    perGoodsFooter(d, QStringLiteral("TotalMoney"));
    d.exportColumns = {{"RecId", "序号"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                       {"GoodsUnitName", "单位"}, {"Amount", "领用数量"}, {"SalePrice", "销售均价"},
                       {"TotalMoney", "总金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("商品领用排行表");
    d.printColumns = perGoodsPrint();
    d.subtitle = period;
    // The chart reads GoodsName and TotalMoney from the rows, with GoodCode as a further field.
    d.chart = ReportChart{ChartKind::Ranking, QStringLiteral("商品领用金额前20名"), QStringLiteral("总金额"),
                          QStringLiteral("GoodsName"), QStringLiteral("TotalMoney"), QStringLiteral("GoodCode")};
    return d;
}

ReportDefinition departmentSummary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingDeptCol");
    d.caption = QStringLiteral("部门领用汇总表");
    d.hasDesign = false;
    d.filters = departmentFilters();
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // Grouped by the name on the bills, as typed or chosen; a department of the list that
        // requisitioned nothing in the period is listed without numbers.
        BoundSql sql;
        // The first branch groups the requisitions by the department name on the bills; CustomerID
        // is the largest id under that name.
        sql.append(QStringLiteral("SELECT R.CustomerName, R.Amount, R.TotalPrice, R.CustomerID FROM ("
                                  "SELECT B.CustomerName, SUM(A.Amount) AS Amount, SUM(A.Amount * A.UnitPrice) AS TotalPrice, "
                                  "MAX(B.CustomerID) AS CustomerID"));
        appendRequisitions(sql, v, db, session);
        appendLike(sql, QStringLiteral("B.CustomerName"), v.text(kDeptName));
        // The second branch adds each DeptInfo department with no requisition in the period,
        // matched by id, with NULL quantity and money.
        sql.append(QStringLiteral(" GROUP BY B.CustomerName UNION ALL "
                                  "SELECT D.DeptName, NULL, NULL, D.DeptID FROM DeptInfo D WHERE NOT EXISTS (SELECT 1"));
        // appendRequisitions fills the NOT EXISTS subquery, so its period and storage parameters
        // follow the first branch's and precede the DeptName filter's.
        appendRequisitions(sql, v, db, session);
        sql.append(QStringLiteral(" AND B.CustomerID = D.DeptID)"));
        // This LIKE applies to the outer DeptInfo query, since the subquery's parenthesis closed
        // just before.
        appendLike(sql, QStringLiteral("D.DeptName"), v.text(kDeptName));
        // Both branches are wrapped as R so the ORDER BY sorts the whole union by name.
        sql.append(QStringLiteral(") R ORDER BY R.CustomerName"));
        return sql;
    };
    d.columns = {{"CustomerName", "领用部门"}, {"Amount", "数量"}, {"TotalPrice", "总金额", false, FieldFormat::Money},
                 {"CustomerID", "CustomerID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("CustomerName");
    d.groupTexts = {{QStringLiteral("Amount"), QStringLiteral("领用数量合计：%1")},
                    {QStringLiteral("TotalPrice"), QStringLiteral("领用总金额合计：%1")}};
    d.exportColumns = {{"RecId", "序号"}, {"CustomerName", "领用部门"}, {"Amount", "领用数量"},
                       {"TotalPrice", "领用金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("部门领用汇总表");
    d.printColumns = {{"RecID", "序号", 12}, {"CustomerName", "领用部门", 70}, {"Amount", "领用数量", 35, true},
                      {"TotalPrice", "领用金额", 40, true}};
    d.subtitle = period;
    // The drill fills departmentByType's Edt_DeptName from the row's CustomerName and names the
    // two date filters, which the target reads for its period.
    ReportDrill byType = ReportDrill::fromRow(QStringLiteral("TB_TypeDetail"), QStringLiteral("分类明细(&D)"), departmentByType,
                                              {{kDeptName, QStringLiteral("CustomerName")}},
                                              {QStringLiteral("Edt_StartDate"), QStringLiteral("Edt_EndDate")});
    // Double-clicking a row also triggers this drill.
    byType.onDoubleClick = true;
    d.drills << byType;
    return d;
}

ReportDefinition departmentByType()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingDeptTypeCol");
    d.caption = QStringLiteral("部门领用分类汇总");
    d.hasPrint = false;
    d.hasDesign = false;
    d.filters = departmentFilters();
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // The same lines as the department's row of the summary: goods without a type under an
        // empty type, so the two totals agree.
        BoundSql sql;
        // Grouping on the type name through LEFT JOINs puts goods without a type, or missing from
        // GoodsInfo, into one row with a NULL type name.
        sql.append(QStringLiteral("SELECT T.GoodsTypeName, SUM(A.Amount) AS Amount, SUM(A.Amount * A.UnitPrice) AS TotalPrice"));
        appendRequisitions(sql, v, db, session,
                           kGoodsJoins + QStringLiteral(" LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID"));
        // COALESCE lets an empty Edt_DeptName select the bills that carry no department name; the
        // name is matched exactly, not by LIKE as on the summary.
        sql.append(QStringLiteral(" AND COALESCE(B.CustomerName, '') = ? GROUP BY T.GoodsTypeName ORDER BY T.GoodsTypeName"),
                   {v.text(kDeptName)});
        return sql;
    };
    d.columns = {{"GoodsTypeName", "商品分类"}, {"Amount", "数量"}, {"TotalPrice", "总金额", false, FieldFormat::Money}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsTypeName");
    d.groupTexts = {{QStringLiteral("Amount"), QStringLiteral("领用数量合计：%1")},
                    {QStringLiteral("TotalPrice"), QStringLiteral("领用总金额合计：%1")}};
    d.exportColumns = {{"RecId", "序号"}, {"GoodsTypeName", "商品分类"}, {"Amount", "领用数量"},
                       {"TotalPrice", "领用金额", FieldFormat::Money}};
    d.exportFileName = QStringLiteral("部门领用分类汇总表");
    // The department name comes before the period in the subtitle.
    d.subtitle = [](const ReportFilterValues &v) { return v.text(kDeptName) + QLatin1Char(' ') + period(v); };
    return d;
}

ReportDefinition departmentRanking()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFM_ReportClaimingTopByDept");
    d.caption = QStringLiteral("领用排行榜(按部门)");
    d.hasDesign = false;
    d.filters = periodFilters(DateDefault::Empty, DateDefault::Empty);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // The share of a total that is not above 0 is 0.
        BoundSql sql;
        // SUM(...) OVER () adds the per-name totals of N across all its rows, so each row carries
        // the grand total; e.g. 30 of a total of 120 gives 30 * 100 / 120 = 25.
        sql.append(QStringLiteral("SELECT R.CustomerName, R.ShouldReceive, "
                                  "CASE WHEN R.Total > 0 THEN R.ShouldReceive * 100 / R.Total ELSE 0 END AS Percent "
                                  "FROM (SELECT N.CustomerName, N.ShouldReceive, SUM(N.ShouldReceive) OVER () AS Total "
                                  "FROM (SELECT B.CustomerName, SUM(A.Amount * A.UnitPrice) AS ShouldReceive"));
        appendRequisitions(sql, v, db, session);
        // Highest money first, ties ordered by name.
        sql.append(QStringLiteral(" GROUP BY B.CustomerName) N) R ORDER BY R.ShouldReceive DESC, R.CustomerName"));
        return sql;
    };
    d.columns = {{"CustomerName", "领用部门"}, {"ShouldReceive", "总金额", false, FieldFormat::Money},
                 {"Percent", "百分比(%)", false, FieldFormat::Percent}};
    d.footerSums = {QStringLiteral("ShouldReceive")};
    d.footerCaptionField = QStringLiteral("CustomerName");
    d.exportColumns = {{"RecId", "序号"}, {"CustomerName", "部门名称"}, {"ShouldReceive", "总金额", FieldFormat::Money},
                       {"Percent", "百分比", FieldFormat::Percent}};
    d.exportFileName = QStringLiteral("领用排行表");
    // The shares are summed too: 100 under a positive total.
    d.printColumns = {{"RecID", "序号", 12}, {"CustomerName", "部门名称", 70}, {"ShouldReceive", "领用总额", 40, true},
                      {"Percent", "百分比(%)", 30, true}};
    d.subtitle = period;
    // The chart reads CustomerName and ShouldReceive from the rows.
    d.chart = ReportChart{ChartKind::Ranking, QStringLiteral("部门领用金额前20名"), QStringLiteral("总金额"),
                          QStringLiteral("CustomerName"), QStringLiteral("ShouldReceive")};
    return d;
}

ReportDefinition departmentGoods()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportClaimingProductDeptCol");
    d.caption = QStringLiteral("部门领用商品汇总表");
    d.hasPrint = false;
    d.hasDesign = false;
    d.filters = departmentFilters();
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // Model is returned as Modal, the field name this screen's columns use.
        sql.append(QStringLiteral("SELECT R.DeptName, G.GoodsName, G.GoodCode, G.Spec, G.Model AS Modal, R.Amount, "
                                  "R.TotalMoney, R.GoodsID FROM (SELECT B.CustomerName AS DeptName, A.GoodsID, "
                                  "SUM(A.Amount) AS Amount, SUM(A.Amount * A.UnitPrice) AS TotalMoney"));
        appendRequisitions(sql, v, db, session);
        appendLike(sql, QStringLiteral("B.CustomerName"), v.text(kDeptName));
        // Goods missing from GoodsInfo keep their row with NULL goods fields; GoodsID orders goods
        // of the same name.
        sql.append(QStringLiteral(" GROUP BY B.CustomerName, A.GoodsID) R LEFT JOIN GoodsInfo G ON R.GoodsID = G.GoodsID "
                                  "ORDER BY R.DeptName, G.GoodsName, R.GoodsID"));
        return sql;
    };
    d.columns = {{"DeptName", "领用部门"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                 {"Modal", "商品型号"}, {"Amount", "数量"}, {"TotalMoney", "总金额", false, FieldFormat::Money},
                 {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalMoney")};
    d.footerCaptionField = QStringLiteral("DeptName");
    // Only the quantity has a group text, while both Amount and TotalMoney are footer sums.
    d.groupTexts = {{QStringLiteral("Amount"), QStringLiteral("领用数量合计：%1")}};
    d.exportFileName = QStringLiteral("部门领用商品汇总表");
    d.subtitle = period;
    return d;
}

} // namespace RequisitionReports
