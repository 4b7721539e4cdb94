/*
 * Builds the definitions of the two production reports, both over stock-in bills of kind 3, whose
 * ProviderID holds the producing department. appendProduction writes the shared FROM and WHERE
 * part, so the summary, its detail grid and the line list all select the same lines for a given
 * period, department and user. The summary groups those lines per goods in a subquery and joins
 * the goods data afterwards. Its detail grid and the list reuse kLineFields and kLineJoins, so
 * both show the same columns.
 */
#include "ProductionReports.h"
#include "ReportSql.h"
#include "data/Database.h"

using namespace ReportSql;

namespace ProductionReports {

namespace {

const QString kDept = QStringLiteral("Cmb_Dept");

// The period filters followed by the department lookup; the two reports differ only in their
// default dates.
QList<ReportFilter> filters(DateDefault start, DateDefault end)
{
    QList<ReportFilter> list = periodFilters(start, end);
    list << ReportFilter::lookupList(kDept, QStringLiteral("领用部门"), ReportLookup::Department);
    return list;
}

// The production lines A with their bills E and the joins given: the period, the department
// chosen (a typed department is never matched), the storages the user may see.
void appendProduction(BoundSql &sql, const QString &joins, const ReportFilterValues &v, Database &db, const Session &session)
{
    // The joins go between the bill join and WHERE, so callers can add LEFT JOINs without touching
    // the condition. The period, department and storage clauses are appended after it, and their
    // parameters bind in that order.
    sql.append(QStringLiteral(" FROM StockDetail A JOIN StockBill E ON A.StockBillID = E.StockBillID") + joins +
               QStringLiteral(" WHERE E.StockTypeID = 3"));
    appendPeriod(sql, QStringLiteral("E.StockDate"), v);
    // Only a department picked from the list has a key above 0. With no key, lines of every
    // department are counted.
    if (const int dept = v.key(kDept); dept > 0)
        sql.append(QStringLiteral(" AND E.ProviderID = ?"), {dept});
    appendStorageRights(sql, QStringLiteral("A.StorageID"), 0, db, session);
}

// The columns of one production line; the producing department's name is the department's of
// the list, else the one typed on the bill.
const QString kLineFields = QStringLiteral(
    "SELECT G.GoodsName, G.GoodCode, G.Spec, G.Model, U.GoodsUnitName, E.StockDate, A.ProduceDate, A.Amount, "
    "A.UnitPrice AS Price, %1 AS TotalPrice, S.StorageName, COALESCE(D.DeptName, E.ProviderName) AS DeptName, A.Remark, "
    "A.DetailID");
// The DeptInfo join through E.ProviderID supplies the department name read in kLineFields'
// COALESCE.
const QString kLineJoins = QStringLiteral(
    " LEFT JOIN GoodsInfo G ON A.GoodsID = G.GoodsID LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
    "LEFT JOIN StorageInfo S ON A.StorageID = S.StorageID LEFT JOIN DeptInfo D ON E.ProviderID = D.DeptID");

QList<ReportGridColumn> lineColumns()
{
    return {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
            {"GoodsUnitName", "单位"}, {"StockDate", "入库日期"}, {"ProduceDate", "生产日期"}, {"Amount", "数量"},
            {"Price", "单价"}, {"TotalPrice", "总价", false, FieldFormat::Money}, {"StorageName", "收入仓库"},
            {"DeptName", "生产部门"}, {"Remark", "备注"}, {"DetailID", "DetailID", true}};
}

} // namespace

ReportDefinition summary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportProduceCol");
    d.caption = QStringLiteral("生产汇总表");
    d.hasExport = false;
    d.hasDesign = false;
    d.filters = filters(DateDefault::MonthStart, DateDefault::Today);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // The subquery computes a quantity-weighted average cost. For lines of 10 at 2.00 and 5 at
        // 4.00: SUM(Amount * UnitPrice) = 40 and SUM(Amount) = 15, so AvePrice = 2.667, and
        // TotalPrice = 15 * 2.667 gives back 40. A zero total quantity yields 0 instead of
        // dividing by zero.
        sql.append(QStringLiteral(
            "SELECT R.GoodsID, G.GoodsName, G.GoodCode, G.Spec, G.Model, T.GoodsTypeName, U.GoodsUnitName, R.Amount, "
            "R.AvePrice AS Price, R.Amount * R.AvePrice AS TotalPrice FROM (SELECT A.GoodsID, SUM(A.Amount) AS Amount, "
            "CASE WHEN SUM(A.Amount) = 0 THEN 0 ELSE SUM(A.Amount * A.UnitPrice) / SUM(A.Amount) END AS AvePrice"));
        // No extra joins are passed, since the subquery needs only A and E. The goods, type and
        // unit joins come after GROUP BY, outside the subquery.
        appendProduction(sql, {}, v, db, session);
        sql.append(QStringLiteral(" GROUP BY A.GoodsID) R LEFT JOIN GoodsInfo G ON R.GoodsID = G.GoodsID "
                                  "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID "
                                  "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID"));
        return sql;
    };
    // The cost price and money are those the print lists.
    d.columns = {{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                 {"GoodsUnitName", "单位"}, {"Amount", "生产数量"}, {"Price", "成本价"},
                 {"TotalPrice", "总价", false, FieldFormat::Money}, {"GoodsTypeName", "商品分类", true},
                 {"GoodsID", "GoodsID", true}};
    d.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    // The lines below are the ones the totals counted: the goods's production of the period and department.
    ReportDetailGrid lines;
    // The hidden GoodsID column of the summary row supplies the goodsId the detail statement
    // binds.
    lines.keyField = QStringLiteral("GoodsID");
    lines.caption = QStringLiteral("生产明细");
    lines.statement = [](const QVariant &goodsId, const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // In these lines TotalPrice is NULL, not 0, when the quantity or the price is zero. The
        // list in detail() uses the plain product instead.
        sql.append(kLineFields.arg(QStringLiteral("CASE WHEN A.Amount <> 0 AND A.UnitPrice <> 0 THEN A.Amount * A.UnitPrice END")));
        appendProduction(sql, kLineJoins, v, db, session);
        // This condition comes after appendProduction's clauses, so its parameter is bound last,
        // matching the placeholder order.
        sql.append(QStringLiteral(" AND A.GoodsID = ?"), {goodsId.toInt()});
        return sql;
    };
    lines.columns = lineColumns();
    lines.footerSums = {QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    lines.footerCaptionField = QStringLiteral("GoodsName");
    d.detailGrid = lines;
    // RecID is not a column of the statement.
    d.printColumns = {{"RecID", "序号", 12}, {"GoodsName", "商品名称", 50}, {"GoodCode", "商品编码", 28},
                      {"Spec", "规格", 25}, {"GoodsUnitName", "单位", 14}, {"Amount", "数量", 24, true},
                      {"Price", "成本价", 24}, {"TotalPrice", "总价", 28, true}};
    d.subtitle = period;
    return d;
}

ReportDefinition detail()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportProduceDetail");
    d.caption = QStringLiteral("生产明细表");
    d.pair = {10, 2};
    d.hasExport = false;
    d.orientation = QPageLayout::Landscape;
    // Unlike the summary, the list opens with both period dates empty.
    d.filters = filters(DateDefault::Empty, DateDefault::Empty);
    // Inserted at index 2 of the list built by filters(), not appended, so it sits before the
    // entries that follow that position.
    d.filters.insert(2, ReportFilter::text(QStringLiteral("Edt_GoodsName"), QStringLiteral("商品名称")));
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        // The two extra fields feed the hidden GoodsTypeName and GoodsID columns added below. The
        // GoodsType join they need is passed into appendProduction.
        sql.append(kLineFields.arg(QStringLiteral("A.Amount * A.UnitPrice")) + QStringLiteral(", T.GoodsTypeName, A.GoodsID"));
        appendProduction(sql, kLineJoins + QStringLiteral(" LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID"), v, db,
                         session);
        // Narrows by goods name with the text typed into Edt_GoodsName.
        appendLike(sql, QStringLiteral("G.GoodsName"), v.text(QStringLiteral("Edt_GoodsName")));
        return sql;
    };
    d.columns = lineColumns();
    d.columns << ReportGridColumn{"GoodsTypeName", "商品分类", true} << ReportGridColumn{"GoodsID", "GoodsID", true};
    d.printColumns = {{"RecID", "序号", 10}, {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25}, {"Spec", "规格", 22},
                      {"GoodsUnitName", "单位", 12}, {"StockDate", "入库日期", 30}, {"ProduceDate", "生产日期", 30},
                      {"TotalPrice", "总价", 25}, {"Amount", "数量", 20}, {"Price", "单价", 20},
                      {"StorageName", "收入仓库", 25}, {"Remark", "备注", 30}};
    d.subtitle = period;
    return d;
}

} // namespace ProductionReports
