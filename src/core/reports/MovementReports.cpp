/*
 * Defines the stock movement reports. There is a per-goods summary of opening, receipts, issues
 * and closing; a merged in/out line list; separate stock-in and stock-out line lists; and one
 * customer's movements. Each ReportDefinition carries a statement lambda that builds parameterised
 * SQL into a BoundSql from the filter values, the database and the session. The ReportSql helpers
 * (storage rights, period, LIKE) append their conditions in call order, so the order of appends
 * decides where each condition sits in the statement. LineSide bundles one side's select list,
 * joins and filter columns, so lineScreen and allMovements build from the same pieces.
 */
#include "MovementReports.h"
#include "ReportSql.h"
#include "data/Database.h"

using namespace ReportSql;

namespace MovementReports {

namespace {

// The statements read filter values by these keys, so they must match the keys of the filters
// declared on each screen.
const QString kGoodsName = QStringLiteral("Edt_GoodsName");
const QString kStorage = QStringLiteral("Cmb_Storage");

// A floating-point residue of sums that should be 0 (0.1 + 0.2 − 0.3) counts as 0, so no price
// is divided out of it.
const QString kResidue = QStringLiteral("0.000000001");

// The summary's ledger sums per goods: opening before the start, receipts (Direct > 0, check
// differences with their sign) and issues from the start to the end day, in one pass.
BoundSql ledgerSums(const QDate &start, const QDate &end, int storage, Database &db, const Session &session)
{
    // from is bound six times, once per ? in the CASE expressions. The seventh parameter is the
    // day after end, so OperDate < end + 1 takes in the whole end day.
    const QVariant from = Database::dateParam(start);
    BoundSql sql;
    // Opening amount and value carry Direct's sign, while receipts (Direct > 0) and issues (Direct
    // < 0) are summed as stored amounts. With receipts of 10 and 5 and an issue of 4, IA is 15 and
    // OA is 4.
    sql.append(QStringLiteral(
                   "SELECT H.GoodsID, "
                   "SUM(CASE WHEN H.OperDate < ? THEN H.Amount * O.Direct ELSE 0 END) AS SA, "
                   "SUM(CASE WHEN H.OperDate < ? THEN H.Amount * O.Direct * H.Price ELSE 0 END) AS SV, "
                   "SUM(CASE WHEN H.OperDate >= ? AND O.Direct > 0 THEN H.Amount ELSE 0 END) AS IA, "
                   "SUM(CASE WHEN H.OperDate >= ? AND O.Direct > 0 THEN H.Amount * H.Price ELSE 0 END) AS IV, "
                   "SUM(CASE WHEN H.OperDate >= ? AND O.Direct < 0 THEN H.Amount ELSE 0 END) AS OA, "
                   "SUM(CASE WHEN H.OperDate >= ? AND O.Direct < 0 THEN H.Amount * H.Price ELSE 0 END) AS OV "
                   "FROM StockHistory H JOIN OperType O ON H.OperTypeID = O.OperTypeID WHERE H.OperDate < ?"),
               {from, from, from, from, from, from, Database::dateParam(end.addDays(1))});
    // The storage condition must precede the GROUP BY appended next.
    appendStorageRights(sql, QStringLiteral("H.StorageID"), storage, db, session);
    // The pair index holds every column read here: the groups come in its goods order, with no
    // sort and no visit to the ledger table.
    sql.append(QStringLiteral(" GROUP BY H.GoodsID"));
    return sql;
}

QString ratio(const QString &value, const QString &amount)
{
    // Divides value by amount only when the amount's magnitude is above kResidue, else gives 0.
    // Value 50 and amount 10 give 5, while an amount of 1e-12 gives 0 instead of a huge price.
    return QStringLiteral("CASE WHEN ABS(%2) > %3 THEN %1 / %2 ELSE 0 END").arg(value, amount, kResidue);
}

// The partner or department of a stock-in line: kinds 3 and 4 name a department in ProviderID.
const QString kStockInJoins = QStringLiteral(
    "FROM StockDetail A JOIN StockBill E ON A.StockBillID = E.StockBillID "
    "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
    "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID LEFT JOIN StockType F ON E.StockTypeID = F.StockTypeID "
    "LEFT JOIN StorageInfo G ON A.StorageID = G.StorageID "
    "LEFT JOIN CustomerInfo P ON E.ProviderID = P.CustomerID AND E.StockTypeID NOT IN (3, 4) "
    "LEFT JOIN DeptInfo Q ON E.ProviderID = Q.DeptID AND E.StockTypeID IN (3, 4) WHERE 1 = 1");
// The department name comes first, and it is joined only for kinds 3 and 4; then the partner's
// name, then the name stored on the bill.
const QString kStockInName = QStringLiteral("COALESCE(Q.DeptName, P.CustomerName, E.ProviderName)");
// A stock-out bill keeps the name of its partner, or of its department for requisitions (kind 3).
const QString kStockOutJoins = QStringLiteral(
    "FROM ShipmentDetail A JOIN ShipmentBill E ON A.ShipmentBillID = E.ShipmentBillID "
    "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
    "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID LEFT JOIN ShipmentType F ON E.ShipmentTypeID = F.ShipmentTypeID "
    "LEFT JOIN StorageInfo G ON A.StorageID = G.StorageID WHERE 1 = 1");

// The chosen partner and department: partners on the bills of partner kinds, the department on
// the others; both chosen, either one.
void appendCounterpart(BoundSql &sql, const QString &kindColumn, const QString &deptKinds, const QString &idColumn,
                       int partner, int department)
{
    // The partner condition covers kinds outside deptKinds and the department condition kinds
    // inside it. When both are chosen they are ORed, so the list holds the partner's bills plus
    // the department's. Partner 7 on the stock-in side appends (E.StockTypeID NOT IN (3, 4) AND
    // E.ProviderID = ?) with 7 bound, and a key of 0 or less adds nothing.
    QStringList parts;
    QVariantList params;
    if (partner > 0) {
        parts << QStringLiteral("(%1 NOT IN (%2) AND %3 = ?)").arg(kindColumn, deptKinds, idColumn);
        params << partner;
    }
    if (department > 0) {
        parts << QStringLiteral("(%1 IN (%2) AND %3 = ?)").arg(kindColumn, deptKinds, idColumn);
        params << department;
    }
    if (!parts.isEmpty())
        sql.append(QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'), params);
}

// The columns of a line list, in the grid's order, and the same of the print.
QList<ReportGridColumn> lineColumns(const QString &kindCaption, const QString &dateCaption, const QString &amountCaption,
                                    const QString &priceCaption)
{
    // The same column set serves both line screens; only the captions passed in differ.
    return {{"TypeName", kindCaption}, {"CName", "单位或部门名称"}, {"StorageName", "操作仓库"}, {"GoodsName", "商品名称"},
            {"GoodsTypeName", "商品类别"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
            {"GoodsUnitName", "单位"}, {"StockDate", dateCaption}, {"Amount", amountCaption}, {"Price", priceCaption},
            {"TotalPrice", "金额", false, FieldFormat::Money}, {"Remark", "备注"}, {"BarCode", "条形码", true},
            {"BatchNo", "批次", true}, {"DetailID", "DetailID", true}};
}

// Other code refers to the aliases here: Price and TotalPrice in the grid and print columns,
// DetailID in every ORDER BY. TotalPrice is worked out per line as amount times unit price.
const QString kLineFields = QStringLiteral(
    "B.GoodsName, B.GoodCode, B.Spec, B.Model, B.BarCode, C.GoodsTypeName, D.GoodsUnitName, G.StorageName, "
    "A.Amount, A.UnitPrice AS Price, A.Amount * A.UnitPrice AS TotalPrice, A.Remark, A.BatchNo, A.DetailID");

QList<ExportColumn> lineExport(const QString &dateCaption)
{
    return {{"RecId", "序号"}, {"CName", "单位或部门名称"}, {"GoodsName", "商品名称"}, {"GoodsTypeName", "商品类别"},
            {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
            {"Amount", "数量"}, {"StockDate", dateCaption}};
}

QList<ReportColumn> linePrint(const QString &kindCaption, const QString &dateCaption)
{
    // Amount and TotalPrice are the summed print columns.
    return {{"RecID", "序号", 10}, {"TypeName", kindCaption, 24}, {"CName", "单位或部门", 32}, {"StorageName", "仓库", 20},
            {"GoodsName", "商品名称", 40}, {"GoodCode", "商品编码", 22}, {"Spec", "商品规格", 22}, {"GoodsUnitName", "单位", 12},
            {"StockDate", dateCaption, 30}, {"Amount", "数量", 20, true}, {"Price", "价格", 20},
            {"TotalPrice", "金额", 25, true}};
}

ReportDefinition lineList(const QString &formName, const QString &caption, ReportPair pair)
{
    // Fills the header that every line list shares: landscape, the 查询 run caption and the period
    // subtitle. The caller sets filters, statement and columns.
    ReportDefinition d;
    d.formName = formName;
    d.caption = caption;
    d.runCaption = QStringLiteral("查询(&F)");
    d.pair = pair;
    d.orientation = QPageLayout::Landscape;
    d.subtitle = period;
    return d;
}

// One side of the line lists: its statement head and the columns the filters apply to.
struct LineSide
{
    QString columns;       // TypeName, CName, StockDate and kLineFields
    QString from;          // FROM … WHERE 1 = 1
    // The column the kind filter and appendCounterpart test.
    QString kindColumn;
    // The name filter matches this expression, so it has to be what CName shows.
    QString nameColumn;    // the partner's or department's name
    // Used by the period filter and as the first sort key.
    QString dateColumn;
};

LineSide stockInSide()
{
    // nameColumn repeats the CName COALESCE, so a name search finds the same text the grid shows.
    return {QStringLiteral("F.StockTypeName AS TypeName, %1 AS CName, E.StockDate, %2 ").arg(kStockInName, kLineFields),
            kStockInJoins, QStringLiteral("E.StockTypeID"), kStockInName, QStringLiteral("E.StockDate")};
}

LineSide stockOutSide()
{
    // The date is aliased StockDate, so both sides expose the same column names, which the UNION
    // in allMovements and its ORDER BY need.
    return {QStringLiteral("F.ShipmentTypeName AS TypeName, E.CustomerName AS CName, E.ShipmentDate AS StockDate, %1 ")
                .arg(kLineFields),
            kStockOutJoins, QStringLiteral("E.ShipmentTypeID"), QStringLiteral("E.CustomerName"), QStringLiteral("E.ShipmentDate")};
}

// The storage, period and goods-name conditions of every line list.
void appendLineFilters(BoundSql &sql, const QString &dateColumn, const ReportFilterValues &v, Database &db,
                       const Session &session)
{
    // Appends the chosen storage under the session's storage conditions, then the period on the
    // side's date, then the goods-name LIKE.
    appendStorageRights(sql, QStringLiteral("A.StorageID"), v.storageId(kStorage), db, session);
    appendPeriod(sql, dateColumn, v);
    appendLike(sql, QStringLiteral("B.GoodsName"), v.text(kGoodsName));
}

struct LineScreen
{
    QString formName, caption;
    ReportPair pair;
    QString kindFilterCaption;
    ReportLookup kinds;
    QString kindCaption, dateCaption, amountCaption, priceCaption, exportFileName;
    LineSide side;
};

// 入库流水 and 出库明细表: the lines of one side, by kind, partner or department name, storage,
// period and goods name.
ReportDefinition lineScreen(const LineScreen &screen)
{
    // Starts from lineList's shared header, then adds the period filters followed by the name,
    // storage and kind filters.
    ReportDefinition d = lineList(screen.formName, screen.caption, screen.pair);
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.filters << ReportFilter::text(kGoodsName, QStringLiteral("商品名称"))
              << ReportFilter::text(QStringLiteral("Edt_CName"), QStringLiteral("单位或部门"))
              << ReportFilter::storage(kStorage, QStringLiteral("仓库名称"))
              << ReportFilter::lookupList(QStringLiteral("Cmb_Kind"), screen.kindFilterCaption, screen.kinds);
    // side is captured by value because the lambda outlives screen, which may be the caller's
    // temporary.
    const LineSide side = screen.side;
    d.statement = [side](const ReportFilterValues &v, Database &db, const Session &session) {
        BoundSql sql;
        sql.append(QStringLiteral("SELECT ") + side.columns + side.from);
        // A kind key of 0 or less means no kind was chosen.
        if (const int kind = v.key(QStringLiteral("Cmb_Kind")); kind > 0)
            sql.append(QStringLiteral(" AND %1 = ?").arg(side.kindColumn), {kind});
        // The partner or department whose name holds the text (nothing when none does).
        appendLike(sql, side.nameColumn, v.text(QStringLiteral("Edt_CName")));
        appendLineFilters(sql, side.dateColumn, v, db, session);
        // Sorts by date, then by DetailID, so lines of the same day keep a fixed order.
        sql.append(QStringLiteral(" ORDER BY %1, A.DetailID").arg(side.dateColumn));
        return sql;
    };
    d.columns = lineColumns(screen.kindCaption, screen.dateCaption, screen.amountCaption, screen.priceCaption);
    d.footerSums = {"Amount", "TotalPrice"};
    d.footerCaptionField = QStringLiteral("CName");
    d.exportColumns = lineExport(screen.dateCaption);
    d.exportFileName = screen.exportFileName;
    // The print's kind column takes the filter caption rather than the grid's kindCaption.
    d.printColumns = linePrint(screen.kindFilterCaption, screen.dateCaption);
    return d;
}

} // namespace

ReportDefinition summary()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_TermStockChangeCol");
    d.caption = QStringLiteral("出入库汇总表");
    d.runCaption = QStringLiteral("查询(&F)");
    d.pair = {12, 1};
    d.orientation = QPageLayout::Landscape;
    // Not run when the screen opens; it waits for the dates to be chosen.
    d.searchOnShow = false;
    d.progressTitle = QStringLiteral("出入库汇总");
    d.progressTip = QStringLiteral("正在进行汇总...");
    d.layoutRequiredField = kSummaryLayoutField;
    d.filters = {ReportFilter::date(QStringLiteral("Edt_StartDate"), QStringLiteral("期间"), DateDefault::MonthStart,
                                    QStringLiteral("请选择开始日期！")),
                 ReportFilter::date(QStringLiteral("Edt_EndDate"), QStringLiteral("至"), DateDefault::Today,
                                    QStringLiteral("请选择结束日期！")),
                 ReportFilter::text(kGoodsName, QStringLiteral("商品名称")),
                 ReportFilter::storage(kStorage, QStringLiteral("仓库名称"))};
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // Both dates are required on the screen; without them the opening and the period are open.
        const QDate start = v.date(QStringLiteral("Edt_StartDate")).isValid() ? v.date(QStringLiteral("Edt_StartDate"))
                                                                               : QDate(1900, 1, 1);
        const QDate end = v.date(QStringLiteral("Edt_EndDate")).isValid() ? v.date(QStringLiteral("Edt_EndDate"))
                                                                           : QDate(9999, 12, 30);
        const int storage = v.storageId(kStorage);
        // Opening and receipt values count only while their amounts are above kResidue, so value
        // left on cancelled-out quantities does not feed the closing price.
        const QString startValue = QStringLiteral("CASE WHEN ABS(StartAmount) > %1 THEN StartValue ELSE 0 END").arg(kResidue);
        const QString inValue = QStringLiteral("CASE WHEN ABS(InAmount) > %1 THEN InValue ELSE 0 END").arg(kResidue);
        BoundSql sql;
        // Three layers. The innermost joins the goods to the ledger sums. The middle works out
        // average prices with ratio, plus EndAmount and EndPrice. The outer multiplies each amount
        // by its price. EndPrice is the weighted average of opening and receipts, and it falls to
        // 0 unless their signed total is above kResidue. Opening 10 valued 100 and receipts 30
        // valued 420 give (100 + 420) / 40 = 13.
        sql.append(QStringLiteral(
            "SELECT GoodsID, GoodsTypeName, GoodsName, GoodCode, Spec, Model, GoodsUnitName, "
            "StartAmount, StartPrice, StartAmount * StartPrice AS StartMoney, InAmount, InPrice, InAmount * InPrice AS InMoney, "
            "OutAmount, OutPrice, OutAmount * OutPrice AS OutMoney, EndAmount, EndPrice, EndAmount * EndPrice AS EndMoney "
            "FROM (SELECT GoodsID, GoodsTypeName, GoodsName, GoodCode, Spec, Model, GoodsUnitName, StartAmount, %1 AS StartPrice, "
            "InAmount, %2 AS InPrice, OutAmount, %3 AS OutPrice, StartAmount + InAmount - OutAmount AS EndAmount, "
            "CASE WHEN StartAmount + InAmount > %4 THEN (%5 + %6) / (StartAmount + InAmount) ELSE 0 END AS EndPrice "
            "FROM (SELECT G.GoodsID, T.GoodsTypeName, G.GoodsName, G.GoodCode, G.Spec, G.Model, U.GoodsUnitName, "
            "COALESCE(L.SA, 0) AS StartAmount, COALESCE(L.SV, 0) AS StartValue, COALESCE(L.IA, 0) AS InAmount, "
            "COALESCE(L.IV, 0) AS InValue, COALESCE(L.OA, 0) AS OutAmount, COALESCE(L.OV, 0) AS OutValue "
            "FROM (")
                       .arg(ratio(QStringLiteral("StartValue"), QStringLiteral("StartAmount")),
                            ratio(QStringLiteral("InValue"), QStringLiteral("InAmount")),
                            ratio(QStringLiteral("OutValue"), QStringLiteral("OutAmount")), kResidue, startValue, inValue));
        // ledgerSums, with its seven parameters, is nested as the derived table L.
        sql.append(ledgerSums(start, end, storage, db, session));
        // Valid goods that have a balance row (in the chosen storage), ledger rows or not. The goods
        // join the grouped ledger from the right: looked up by key per group, where a left join
        // would have SQLite search the grouped rows once per goods.
        sql.append(QStringLiteral(") L RIGHT JOIN GoodsInfo G ON L.GoodsID = G.GoodsID "
                                  "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID "
                                  "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID WHERE G.IsValid = 1 "
                                  "AND G.GoodsID IN (SELECT S.GoodsID FROM GoodsStock S WHERE 1 = 1"));
        // The GoodsStock subquery takes the same storage choice as the ledger sums, so a goods
        // item appears only when it has a balance row there.
        appendStorageRights(sql, QStringLiteral("S.StorageID"), storage, db, session);
        sql.append(QStringLiteral(")"));
        // The goods-name filter lands in the innermost WHERE, on G.GoodsName.
        appendLike(sql, QStringLiteral("G.GoodsName"), v.text(kGoodsName));
        // Closes the middle (M) and outer (R) derived tables.
        sql.append(QStringLiteral(") M) R ORDER BY GoodsID"));
        return sql;
    };
    d.columns = {{"GoodsTypeName", "商品类别"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                 {"Model", "商品型号"}, {"GoodsUnitName", "单位"},
                 {"StartAmount", "期初数量"}, {"StartPrice", "期初均价"}, {"StartMoney", "金额", false, FieldFormat::Money},
                 {"InAmount", "本期入库数量"}, {"InPrice", "本期入库均价"}, {"InMoney", "金额", false, FieldFormat::Money},
                 {"OutAmount", "本期出库数量"}, {"OutPrice", "本期出库均价 "}, {"OutMoney", "金额", false, FieldFormat::Money},
                 {"EndAmount", "期末数量"}, {"EndPrice", "期末均价", true}, {"EndMoney", "金额", false, FieldFormat::Money},
                 {"GoodsID", "GoodsID", true}};
    // Group headers over the grid columns. The closing group holds only EndAmount and EndMoney.
    d.columnBands = {{QStringLiteral("期初结存"), {"StartAmount", "StartPrice", "StartMoney"}},
                     {QStringLiteral("本期收入"), {"InAmount", "InPrice", "InMoney"}},
                     {QStringLiteral("本期发出"), {"OutAmount", "OutPrice", "OutMoney"}},
                     {QStringLiteral("期末"), {"EndAmount", "EndMoney"}}};
    // Prices are left out of the footer because averages do not add up across goods.
    d.footerSums = {"StartAmount", "StartMoney", "InAmount", "InMoney", "OutAmount", "OutMoney", "EndAmount", "EndMoney"};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"GoodsTypeName", "商品分类"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"},
                       {"Spec", "商品规格"}, {"Model", "商品型号"}, {"GoodsUnitName", "单位"}, {"StartAmount", "期初数量"},
                       {"InAmount", "入库数量"}, {"OutAmount", "出库数量"}, {"EndAmount", "期末数量"},
                       {"StartPrice", "期初均价"}, {"InPrice", "本期入库均价"}, {"OutPrice", "本期出库均价"}};
    d.exportFileName = QStringLiteral("出入库汇总");
    d.printColumns = {{"RecID", "序号", 10}, {"GoodsName", "商品名称", 40}, {"GoodCode", "商品编码", 22},
                      {"GoodsUnitName", "单位", 10}, {"StartAmount", "数量", 18, true}, {"StartMoney", "金额", 22, true},
                      {"InAmount", "数量", 18, true}, {"InMoney", "金额", 22, true}, {"OutAmount", "数量", 18, true},
                      {"OutMoney", "金额", 22, true}, {"EndAmount", "数量", 18, true}, {"EndMoney", "金额", 22, true}};
    d.subtitle = period;
    return d;
}

ReportDefinition allMovements()
{
    // lineList supplies the shared header; this screen has its own filters and statement.
    ReportDefinition d = lineList(QStringLiteral("TFm_StockChangeDetail"), QStringLiteral("出入库流水"), {12, 2});
    d.filters = periodFilters(DateDefault::MonthStart, DateDefault::Today);
    d.filters << ReportFilter::text(kGoodsName, QStringLiteral("商品名称"))
              << ReportFilter::choice(QStringLiteral("Cmb_Kind"), QStringLiteral("类别"),
                                      {{QStringLiteral(" "), QString()}, {QStringLiteral("入库"), QStringLiteral("入库")},
                                       {QStringLiteral("出库"), QStringLiteral("出库")}})
              << ReportFilter::lookupList(QStringLiteral("Cmb_Partner"), QStringLiteral("单位"), ReportLookup::Partner)
              << ReportFilter::storage(kStorage, QStringLiteral("仓库名称"))
              << ReportFilter::lookupList(QStringLiteral("Cmb_Dept"), QStringLiteral("部门"), ReportLookup::Department);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        const QString kind = v.text(QStringLiteral("Cmb_Kind"));
        // Partner and department keys go to appendCounterpart, which ignores keys of 0 or less.
        const int partner = v.key(QStringLiteral("Cmb_Partner"));
        const int dept = v.key(QStringLiteral("Cmb_Dept"));
        // Two equal lines are two movements: the parts are joined with UNION ALL.
        QList<BoundSql> parts;
        // Builds one side's SELECT and adds it to parts. The other side's quantity column is zero,
        // so the footer sums of Amount1 and Amount2 are the total in and the total out.
        const auto part = [&](int number, const QString &operation, const LineSide &side, const QString &deptKinds,
                              const QString &counterpart) {
            BoundSql sql;
            // The column is spelt Opertaion, and the grid, export and print all use that spelling.
            sql.append(QStringLiteral("SELECT %1 AS Part, '%2' AS Opertaion, ").arg(number).arg(operation)
                       + (number == 1 ? QStringLiteral("A.Amount AS Amount1, 0 * A.Amount AS Amount2, ")
                                      : QStringLiteral("0 * A.Amount AS Amount1, A.Amount AS Amount2, "))
                       + side.columns + side.from);
            // Stock-in treats kinds 3 and 4 as department bills keyed by ProviderID; stock-out
            // treats kind 3 so, keyed by CustomerID.
            appendCounterpart(sql, side.kindColumn, deptKinds, counterpart, partner, dept);
            appendLineFilters(sql, side.dateColumn, v, db, session);
            parts << sql;
        };
        // An empty kind runs both parts. 入库 skips the stock-out part, and 出库 skips the stock-in
        // part.
        if (kind != QStringLiteral("出库"))
            part(1, QStringLiteral("入库"), stockInSide(), QStringLiteral("3, 4"), QStringLiteral("E.ProviderID"));
        if (kind != QStringLiteral("入库"))
            part(2, QStringLiteral("出库"), stockOutSide(), QStringLiteral("3"), QStringLiteral("E.CustomerID"));
        // The order belongs to the compound itself: each part then comes in date order from its
        // header's date index and the two are merged, so the first rows need no sort of the year.
        BoundSql sql;
        // The first part goes in as it is and each later one follows UNION ALL. Both parts select
        // Part, Opertaion, Amount1, Amount2 and then the LineSide columns, so their column lists
        // line up.
        for (int i = 0; i < parts.size(); ++i)
            sql.append(i == 0 ? QString() : QStringLiteral(" UNION ALL ")).append(parts.at(i));
        // Within a day, Part puts stock-in lines before stock-out lines, and DetailID orders each
        // part.
        sql.append(QStringLiteral(" ORDER BY StockDate, Part, DetailID"));
        return sql;
    };
    d.columns = {{"CName", "单位或部门名称"}, {"Opertaion", "操作"}, {"StorageName", "操作仓库"}, {"GoodsName", "商品名称"},
                 {"GoodsTypeName", "商品类别"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                 {"GoodsUnitName", "单位"}, {"StockDate", "出入库日期"}, {"Amount1", "入库数量", false, FieldFormat::Amount},
                 {"Amount2", "出库数量", false, FieldFormat::Amount}, {"Price", "出入库价格"},
                 {"TotalPrice", "金额", false, FieldFormat::Money}, {"BarCode", "条形码"}, {"Remark", "备注"},
                 {"TypeName", "类型", true}, {"Amount", "数量", true}, {"BatchNo", "批次", true}, {"Part", "Part", true},
                 {"DetailID", "DetailID", true}};
    // Amount1 and Amount2 are summed apart, since the hidden Amount mixes receipts and issues.
    d.footerSums = {"Amount1", "Amount2", "TotalPrice"};
    d.footerCaptionField = QStringLiteral("CName");
    d.exportColumns = {{"RecId", "序号"}, {"CName", "单位或部门名称"}, {"Opertaion", "操作"}, {"GoodsName", "商品名称"},
                       {"GoodsTypeName", "商品类别"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                       {"GoodsUnitName", "单位"}, {"Amount", "数量"}, {"StockDate", "出入库日期"}, {"BatchNo", "批次"},
                       {"BarCode", "条形码"}};
    d.exportFileName = QStringLiteral("出入库明细");
    d.printColumns = {{"RecID", "序号", 10}, {"StockDate", "日期", 30}, {"Opertaion", "操作", 12}, {"CName", "单位或部门", 32},
                      {"StorageName", "仓库", 20}, {"GoodsName", "商品名称", 40}, {"GoodCode", "商品编码", 22},
                      {"GoodsUnitName", "单位", 12}, {"Amount1", "入库数量", 20, true}, {"Amount2", "出库数量", 20, true},
                      {"Price", "价格", 20}, {"TotalPrice", "金额", 25, true}};
    return d;
}

ReportDefinition stockInLines()
{
    // The fields fill LineScreen in order: the kind filter and the grid's kind column are both
    // 入库方式, and the lookup lists stock-in kinds.
    return lineScreen({QStringLiteral("TFm_ReportStockInDetail"), QStringLiteral("入库流水"), {12, 5},
                       QStringLiteral("入库方式"), ReportLookup::StockInKind, QStringLiteral("入库方式"),
                       QStringLiteral("入库日期"), QStringLiteral("入库数量"), QStringLiteral("入库价格"),
                       QStringLiteral("入库明细"), stockInSide()});
}

ReportDefinition stockOutLines()
{
    // Here the grid's kind caption, 出库单类型, differs from the filter caption, 出库方式, and the print
    // takes the filter's.
    return lineScreen({QStringLiteral("TFm_ReportStockOutDetail"), QStringLiteral("出库明细表"), {12, 6},
                       QStringLiteral("出库方式"), ReportLookup::StockOutKind, QStringLiteral("出库单类型"),
                       QStringLiteral("出库日期"), QStringLiteral("出库数量"), QStringLiteral("价格"),
                       QStringLiteral("出库明细"), stockOutSide()});
}

ReportDefinition customerMovements()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_ReportCustomerDetail");
    d.caption = QStringLiteral("客户出入库明细");
    d.runCaption = QStringLiteral("查询(&F)");
    d.pair = {12, 3};
    // Not run when the screen opens, since there is no customer to query until one is chosen.
    d.searchOnShow = false;
    d.filters = {ReportFilter::partner(QStringLiteral("Edt_Customer"), QStringLiteral("客户名称"), PartnerKind::Customer)};
    // Both period dates start empty.
    d.filters << periodFilters(DateDefault::Empty, DateDefault::Empty);
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        // The customer by its key: its receipts (partner kinds only, kinds 3 and 4 name a
        // department) and its issues (requisitions, kind 3, name a department).
        const int customer = v.key(QStringLiteral("Edt_Customer"));
        const QString fields = QStringLiteral(
            "B.GoodsID, C.GoodsName, C.GoodCode, C.Spec, C.Model, D.GoodsUnitName AS UnitName, B.Amount, "
            "B.UnitPrice AS Price, B.Amount * B.UnitPrice AS TotalPrice, B.Remark ");
        BoundSql sql;
        // The stock-in date is aliased ShipmentDate, so the two parts share column names for the
        // outer ORDER BY. The inner join to GoodsInfo leaves out lines whose goods have no
        // GoodsInfo row.
        sql.append(QStringLiteral("SELECT * FROM (SELECT 1 AS Part, '入库' AS TypeName, P.CustomerName, A.StockDate AS ShipmentDate, ")
                       + fields + QStringLiteral(
                           "FROM StockBill A JOIN StockDetail B ON A.StockBillID = B.StockBillID "
                           "JOIN GoodsInfo C ON B.GoodsID = C.GoodsID LEFT JOIN GoodsUnit D ON C.GoodsUnitID = D.GoodsUnitID "
                           "LEFT JOIN CustomerInfo P ON A.ProviderID = P.CustomerID "
                           "WHERE A.StockTypeID NOT IN (3, 4) AND A.ProviderID = ?"),
                   {customer});
        appendPeriod(sql, QStringLiteral("A.StockDate"), v);
        // Storage 0 passes no chosen storage; only the session's storage conditions apply.
        appendStorageRights(sql, QStringLiteral("B.StorageID"), 0, db, session);
        sql.append(QStringLiteral(" UNION ALL SELECT 2 AS Part, '出库' AS TypeName, A.CustomerName, A.ShipmentDate, ")
                       + fields + QStringLiteral(
                           "FROM ShipmentBill A JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID "
                           "JOIN GoodsInfo C ON B.GoodsID = C.GoodsID LEFT JOIN GoodsUnit D ON C.GoodsUnitID = D.GoodsUnitID "
                           "WHERE A.ShipmentTypeID <> 3 AND A.CustomerID = ?"),
                   {customer});
        appendPeriod(sql, QStringLiteral("A.ShipmentDate"), v);
        appendStorageRights(sql, QStringLiteral("B.StorageID"), 0, db, session);
        // Receipts first, then issues; within each part by goods, and newest date first.
        sql.append(QStringLiteral(") T ORDER BY T.Part, T.GoodsID, T.ShipmentDate DESC"));
        return sql;
    };
    d.columns = {{"TypeName", "类别"}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
                 {"UnitName", "单位"}, {"ShipmentDate", "日期"}, {"Amount", "数量"}, {"Price", "单价"},
                 {"TotalPrice", "总价", false, FieldFormat::Money}, {"Remark", "备注"}, {"Model", "商品型号", true},
                 {"CustomerName", "客户名称", true}, {"Part", "Part", true}, {"GoodsID", "GoodsID", true}};
    d.footerSums = {"Amount", "TotalPrice"};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportColumns = {{"RecId", "序号"}, {"TypeName", "类别"}, {"GoodsName", "商品名称"}, {"Spec", "商品规格"},
                       {"Model", "商品型号"}, {"UnitName", "单位"}, {"ShipmentDate", "日期"}, {"Amount", "数量"},
                       {"Price", "单价"}, {"TotalPrice", "总价", FieldFormat::Money}, {"Remark", "备注"}};
    d.exportFileName = QStringLiteral("客户出入库明细");
    // The print shows CustomerName, which the grid hides; Amount and TotalPrice are summed.
    d.printColumns = {{"RecID", "序号", 10}, {"TypeName", "类别", 12}, {"CustomerName", "客户名称", 35},
                      {"GoodsName", "商品名称", 45}, {"GoodCode", "商品编码", 25}, {"UnitName", "单位", 12},
                      {"ShipmentDate", "日期", 30}, {"Amount", "数量", 20, true}, {"Price", "单价", 20},
                      {"TotalPrice", "总价", 25, true}};
    return d;
}

} // namespace MovementReports
