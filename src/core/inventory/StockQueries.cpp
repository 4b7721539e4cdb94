/*
 * Builds the bound SQL statements behind the stock inquiry screens and runs the few single-value
 * lookups directly. Each filter is appended together with its parameters in placeholder order, so
 * the SQL text and params stay aligned. Statements over all of a user's storages take the allowed
 * list from StorageAccess for the session. Summary quantities pass through cutToFiveDecimals,
 * whose floor depends on the dialect. The movement statement unions one branch per document kind
 * and computes the running balance with a window sum before any date filter applies.
 */
#include "StockQueries.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include <QSqlQuery>

namespace {
// Quantities below this are floating-point residue of sums that should be 0.
const QString kResidue = QStringLiteral("0.000000001");

// floor(x) of a real expression: FLOOR on PostgreSQL; SQLite may be built without math functions,
// and its CAST to INTEGER truncates towards zero, so negative fractions step down by one.
QString floorExpr(const SqlDialect &dialect, const QString &x)
{
    // Example on SQLite: -1.5 casts to -1, and -1.5 < -1 subtracts one, giving -2; 1.5 casts to 1
    // with no step; -2.0 casts to -2 with no step. x appears three times in the text, so it is
    // evaluated each time.
    if (dialect.isPostgres())
        return QStringLiteral("FLOOR(") + x + QStringLiteral(")");
    return QStringLiteral("(CAST(%1 AS INTEGER) - CASE WHEN %1 < CAST(%1 AS INTEGER) THEN 1 ELSE 0 END)").arg(x);
}

// Beyond this a double holds no five decimals to cut, and the scaled value would leave SQLite's
// 64-bit integers (its CAST then sticks at 2^63).
const QString kNothingToCut = QStringLiteral("1000000000000");

// x cut down to five decimals. The 1e-6 added to the scaled value absorbs the binary
// representation error (1.23456 is stored as 1.2345599999...), which would otherwise cut a
// whole unit of the last decimal away. A residue near 0 is 0, not -0.00001; a huge value is itself.
QString cutToFiveDecimals(const SqlDialect &dialect, const QString &x)
{
    // Example: 1.234567 scales to 123456.7 (plus 1e-6), floors to 123456 and divides back to
    // 1.23456. Negative -1.234567 floors to -123457, giving -1.23457. 5e-10 takes the first branch
    // and gives 0. A magnitude of 1e12 or more is returned unscaled.
    return QStringLiteral("CASE WHEN ABS(%1) < %2 THEN 0 WHEN ABS(%1) >= %3 THEN %1 ELSE %4 / 100000.0 END")
        .arg(x, kResidue, kNothingToCut, floorExpr(dialect, QStringLiteral("(%1 * 100000 + 0.000001)").arg(x)));
}

// "= ?" for one storage, "IN (...)" over the user's storages for 0.
QString storageCondition(const QString &column, int storageId, const QList<int> &allowed, QVariantList &params)
{
    // A positive id binds that one storage; 0 or a negative id lists the allowed storages, with
    // their ids bound through placeholderList.
    if (storageId > 0) {
        params << storageId;
        return QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
    }
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + placeholderList(allowed, params) + QStringLiteral(")");
}

// Blank or whitespace-only text adds no condition. Otherwise it adds a case-insensitive contains
// match, whose pattern comes from Database::likeContains with the escape clause from
// Database::likeEscape.
void appendLike(BoundSql &stmt, const QString &column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    stmt.append(QStringLiteral(" AND LOWER(") + column + QStringLiteral(") LIKE LOWER(?)") + Database::likeEscape(),
                {Database::likeContains(t)});
}
}

StockQueries::StockQueries(Database &db, const Session &session)
    : m_db(db)
    , m_session(session)
{
}

// Queried on every call. summaryStatement calls it once per statement; movements calls it once and
// reuses the list in all six branches.
QList<int> StockQueries::allowedStorages() const
{
    return StorageAccess(m_db).allowedStorageIds(m_session);
}

BoundSql StockQueries::summary(const StockSummaryFilter &filter) const
{
    return summaryStatement(filter, false);
}

// The per-goods form relies on CROSS JOIN LATERAL, which is built only for PostgreSQL; any other
// dialect gets the empty statement.
BoundSql StockQueries::summaryFirstRows(const StockSummaryFilter &filter) const
{
    if (!m_db.dialect().isPostgres())
        return {};
    return summaryStatement(filter, true);
}

// Both forms yield the same columns. The balance rows of each goods in the chosen storages are
// summed, and the average price is weighted by quantity. The outer SELECT then cuts Amount and
// AvePrice to five decimals.
BoundSql StockQueries::summaryStatement(const StockSummaryFilter &filter, bool perGoods) const
{
    const SqlDialect &dialect = m_db.dialect();
    const QString amount = cutToFiveDecimals(dialect, QStringLiteral("A.Amount"));
    // AvePrice is the quantity-weighted mean: rows of 2 at 10 and 3 at 20 give (20 + 60) / 5 = 16.
    // A total below the residue gives 0 instead of dividing by a near-zero sum.
    const QString sums = QStringLiteral(
                             "SUM(COALESCE(Amount, 0)) AS Amount, "
                             "CASE WHEN ABS(SUM(COALESCE(Amount, 0))) < %1 THEN 0 "
                             "ELSE SUM(COALESCE(Amount, 0) * COALESCE(AvePrice, 0)) / SUM(COALESCE(Amount, 0)) END AS AvePrice ")
                             .arg(kResidue);
    BoundSql stmt;
    // SaleTotalPrice multiplies the already cut Amount, so it matches the quantity shown; a NULL
    // SalePrice counts as 0.
    stmt.sql = QStringLiteral(
                   "SELECT B.GoodsID, B.GoodsName, C.GoodsTypeName, B.GoodCode, B.Spec, B.Model, D.GoodsUnitName, "
                   "%1 AS Amount, %2 AS AvePrice, B.SalePrice, %1 * COALESCE(B.SalePrice, 0) AS SaleTotalPrice, "
                   "B.Brand, B.LowerStorage, B.TopStorage, B.Remark, B.Color, B.ProducingArea, B.BarCode ")
                   .arg(amount, cutToFiveDecimals(dialect, QStringLiteral("A.AvePrice")));
    if (perGoods) {
        // The goods in list order, each summed over its own balance rows: the first rows come
        // without summing every balance row first.
        stmt.sql += QStringLiteral("FROM GoodsInfo B CROSS JOIN LATERAL (SELECT MIN(GoodsID) AS GoodsID, ") + sums
                    + QStringLiteral("FROM GoodsStock WHERE GoodsID = B.GoodsID");
        stmt.sql += storageCondition(QStringLiteral("StorageID"), filter.storageId, allowedStorages(), stmt.params);
        stmt.sql += QStringLiteral(" HAVING COUNT(*) > 0) A ");
    } else {
        // WHERE 1 = 1 lets storageCondition always begin with AND.
        stmt.sql += QStringLiteral("FROM (SELECT GoodsID, ") + sums + QStringLiteral("FROM GoodsStock WHERE 1 = 1");
        stmt.sql += storageCondition(QStringLiteral("StorageID"), filter.storageId, allowedStorages(), stmt.params);
        stmt.sql += QStringLiteral(" GROUP BY GoodsID) A INNER JOIN GoodsInfo B ON A.GoodsID = B.GoodsID ");
    }
    stmt.sql += QStringLiteral("LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                               "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                               "WHERE A.GoodsID > 0");
    // An engaged but empty goodsCondition adds no SQL, yet it still skips the type, text and
    // IsValid filters, so retired goods are listed too.
    if (filter.goodsCondition) {
        if (!filter.goodsCondition->isEmpty())
            stmt.append(QStringLiteral(" AND "), {}).append(*filter.goodsCondition);
    } else {
        if (filter.goodsTypeId > 0) {
            // The type and every type below it; UNION (not ALL) stops at a loop in the tree.
            stmt.append(QStringLiteral(" AND B.GoodsTypeID IN (WITH RECURSIVE TypeTree(TypeID) AS ("
                                       "SELECT CAST(? AS INTEGER) UNION SELECT G.GoodsTypeID FROM GoodsType G "
                                       "INNER JOIN TypeTree T ON G.ParentGoodsTypeID = T.TypeID) "
                                       "SELECT TypeID FROM TypeTree)"),
                        {filter.goodsTypeId});
        }
        // The name matches GoodsName or PY; the same pattern is bound twice, once for each
        // placeholder.
        const QString name = filter.goodsName.trimmed();
        if (!name.isEmpty()) {
            const QString pattern = Database::likeContains(name);
            stmt.append(QStringLiteral(" AND (LOWER(B.GoodsName) LIKE LOWER(?)") + Database::likeEscape()
                            + QStringLiteral(" OR LOWER(B.PY) LIKE LOWER(?)") + Database::likeEscape() + QStringLiteral(")"),
                        {pattern, pattern});
        }
        appendLike(stmt, QStringLiteral("B.GoodCode"), filter.goodCode);
        appendLike(stmt, QStringLiteral("B.Spec"), filter.goodsSpec);
        appendLike(stmt, QStringLiteral("B.Model"), filter.model);
        // IsValid = 1 applies only to the plain filters; the condition-dialog path keeps retired
        // goods.
        stmt.append(QStringLiteral(" AND B.IsValid = 1"));
    }
    // In WHERE, A.Amount is the subquery's summed, uncut quantity rather than the cut select-list
    // value. Only magnitudes below the residue are dropped, so negative balances stay.
    if (!filter.showZero)
        stmt.append(QStringLiteral(" AND ABS(A.Amount) >= ") + kResidue);
    stmt.append(QStringLiteral(" ORDER BY B.GoodsTypeID, B.GoodsID"));
    return stmt;
}

// When no GoodsInfo row matches, found stays false and every other field keeps its default.
GoodsBaseInfo StockQueries::goodsBaseInfo(int goodsId) const
{
    GoodsBaseInfo info;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT A.GoodsName, A.GoodCode, A.Spec, A.Model, A.Brand, A.ProducingArea, "
                                           "A.Manufacturer, B.GoodsUnitName, A.SalePrice, A.Remark, A.StockPrice "
                                           "FROM GoodsInfo A LEFT JOIN GoodsUnit B ON A.GoodsUnitID = B.GoodsUnitID "
                                           "WHERE A.GoodsID = ?"),
                            {goodsId});
    if (!q.next())
        return info;
    info.found = true;
    info.goodsName = textValue(q.value(0));
    info.goodCode = textValue(q.value(1));
    info.goodsSpec = textValue(q.value(2));
    info.model = textValue(q.value(3));
    info.brand = textValue(q.value(4));
    info.producingArea = textValue(q.value(5));
    info.manufacturer = textValue(q.value(6));
    info.unitName = textValue(q.value(7));
    info.salePrice = doubleValue(q.value(8));
    info.remark = textValue(q.value(9));
    info.stockPrice = doubleValue(q.value(10));
    // Sums every storage, regardless of the user's allowed storages; with no balance rows, SUM is
    // NULL.
    info.stockAmount = doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(Amount) FROM GoodsStock WHERE GoodsID = ?"), {goodsId}));
    return info;
}

// Cost is quantity times price, with NULLs as 0. Rows run newest first, and InitID orders entries
// on the same date.
BoundSql StockQueries::initialStock(int goodsId) const
{
    return {QStringLiteral("SELECT A.InitID, A.StorageID, A.InitDate, D.GoodsUnitName, A.Amount, A.Price, "
                           "COALESCE(A.Amount, 0) * COALESCE(A.Price, 0) AS Cost, F.UserName, E.StorageName, A.Remark "
                           "FROM StockInit A INNER JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                           "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                           "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID "
                           "LEFT JOIN UserInfo F ON A.UserID = F.UserID "
                           "WHERE A.GoodsID = ? ORDER BY A.InitDate DESC, A.InitID DESC"),
            {goodsId}};
}

// CName falls back to the bill's ProviderName when the joined department or customer name is NULL.
BoundSql StockQueries::stockInLines(int goodsId) const
{
    // Stock-in kinds 3 and 4 (production, requisition returns) come from a department.
    return {QStringLiteral("SELECT A.StockBillID, B.DetailID, A.StockTypeID, "
                           "COALESCE(CASE WHEN A.StockTypeID IN (3, 4) THEN P.DeptName ELSE C.CustomerName END, A.ProviderName) AS CName, "
                           "E.StorageName, A.StockDate, B.Amount, B.UnitPrice, "
                           "COALESCE(B.Amount, 0) * COALESCE(B.UnitPrice, 0) AS TotalPrice, A.Manager, B.Remark, "
                           "B.ProduceDate, B.PeriodOfValidity, B.BatchNo, D.UserName "
                           "FROM StockBill A INNER JOIN StockDetail B ON A.StockBillID = B.StockBillID "
                           "LEFT JOIN CustomerInfo C ON A.ProviderID = C.CustomerID "
                           "LEFT JOIN DeptInfo P ON A.ProviderID = P.DeptID "
                           "LEFT JOIN StorageInfo E ON B.StorageID = E.StorageID "
                           "LEFT JOIN UserInfo D ON A.UserID = D.UserID "
                           "WHERE B.GoodsID = ? ORDER BY A.StockDate, B.DetailID"),
            {goodsId}};
}

// Ordered by date and then line id, so lines of the same day keep their entry order.
BoundSql StockQueries::stockOutLines(int goodsId) const
{
    return {QStringLiteral("SELECT A.ShipmentBillID, B.DetailID, A.CustomerName AS CName, E.StorageName, A.ShipmentDate, B.Amount, "
                           "B.UnitPrice, COALESCE(B.Amount, 0) * COALESCE(B.UnitPrice, 0) AS TotalPrice, B.Remark, "
                           "A.Manager, D.UserName "
                           "FROM ShipmentBill A INNER JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID "
                           "LEFT JOIN StorageInfo E ON B.StorageID = E.StorageID "
                           "LEFT JOIN UserInfo D ON A.UserID = D.UserID "
                           "WHERE B.GoodsID = ? ORDER BY A.ShipmentDate, B.DetailID"),
            {goodsId}};
}

// BalanceAmount is counted minus book: a book quantity of 10 counted as 8 gives -2.
BoundSql StockQueries::checkLines(int goodsId) const
{
    return {QStringLiteral("SELECT A.CheckID, B.CheckDetailID, A.Manager, A.CheckDate, B.Amount, "
                           "COALESCE(B.CheckAmount, 0) - COALESCE(B.Amount, 0) AS BalanceAmount, B.CheckAmount, B.Remark, "
                           "D.UserName "
                           "FROM StockCheck A INNER JOIN StockCheckDetail B ON A.CheckID = B.CheckID "
                           "LEFT JOIN UserInfo D ON A.UserID = D.UserID "
                           "WHERE B.GoodsID = ? ORDER BY A.CheckDate, B.CheckDetailID"),
            {goodsId}};
}

BoundSql StockQueries::movements(int goodsId, int storageId, const QDate &from, const QDate &to) const
{
    // The allowed list is fetched only when every storage is asked for; with one storage,
    // storageCondition binds just that id.
    const QList<int> allowed = storageId > 0 ? QList<int>{} : allowedStorages();
    // Movements count by day: an opening stock keeps the time it was entered while bills carry
    // midnight, and a time would put that day's checks and transfers before the opening stock.
    const SqlDialect &dialect = m_db.dialect();
    // Each date column passes through the dialect's startOfDay, so all branches compare and sort
    // by day.
    auto day = [&dialect](const char *column) { return dialect.startOfDay(QLatin1String(column)); };
    BoundSql stmt;
    // Each branch binds goodsId first and then its storage parameters, matching the order of its
    // placeholders. Later branches join with UNION ALL, so identical rows from different documents
    // are all kept.
    auto branch = [&](const QString &select, const QString &storageColumn) {
        if (!stmt.isEmpty())
            stmt.sql += QStringLiteral(" UNION ALL ");
        stmt.append(select, {goodsId});
        stmt.sql += storageCondition(storageColumn, storageId, allowed, stmt.params);
    };
    // The first branch names the columns; SortRank orders one day's movements and tells the kinds
    // apart, so with the line's id it makes the row's key (MovementKey).
    branch(QStringLiteral("SELECT %1 AS ChangeDate, 10 AS SortRank, A.InitID AS LineID, '初始化入库' AS TypeName, "
                          "A.Amount AS StockIn, 0 AS StockOut, 1 AS ChangeType, A.StorageID AS StorageID, '' AS CustomerName, "
                          "'' AS DeliverAddress, '' AS PaperCode, A.Remark AS Remark "
                          "FROM StockInit A WHERE COALESCE(A.Amount, 0) <> 0 AND A.GoodsID = ?").arg(day("A.InitDate")),
           QStringLiteral("A.StorageID"));
    // Stock-in kinds 3 and 4 and stock-out kinds 3 and 4 name a department as the counterpart.
    branch(QStringLiteral("SELECT %1, 20, B.DetailID, T.StockTypeName, B.Amount, 0, 1, B.StorageID, "
                          "COALESCE(CASE WHEN A.StockTypeID IN (3, 4) THEN P.DeptName ELSE C.CustomerName END, A.ProviderName), '', A.PaperCode, B.Remark "
                          "FROM StockBill A INNER JOIN StockDetail B ON A.StockBillID = B.StockBillID "
                          "LEFT JOIN StockType T ON A.StockTypeID = T.StockTypeID "
                          "LEFT JOIN CustomerInfo C ON A.ProviderID = C.CustomerID "
                          "LEFT JOIN DeptInfo P ON A.ProviderID = P.DeptID "
                          "WHERE COALESCE(B.Amount, 0) <> 0 AND B.GoodsID = ?").arg(day("A.StockDate")),
           QStringLiteral("B.StorageID"));
    // Shared by both transfer branches: a transfer line appears once as an in at the destination
    // and once as an out at the source, each filtered by its own storage column. When both
    // storages are selected, the pair nets to zero in the balance.
    const QString moveLines = QStringLiteral("FROM GoodsMove A INNER JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID "
                                             "WHERE COALESCE(B.MoveAmount, 0) <> 0 AND B.GoodsID = ?");
    branch(QStringLiteral("SELECT %1, 30, B.MoveDetailID, '调拨入库', B.MoveAmount, 0, 1, A.DestStorageID, '', '', "
                          "A.PaperCode, B.Remark ").arg(day("A.MoveDate")) + moveLines,
           QStringLiteral("A.DestStorageID"));
    // Shipments fill StockOut with ChangeType 2; the counterpart falls back to the bill's own
    // CustomerName.
    branch(QStringLiteral("SELECT %1, 31, B.DetailID, T.ShipmentTypeName, 0, B.Amount, 2, B.StorageID, "
                          "COALESCE(CASE WHEN A.ShipmentTypeID IN (3, 4) THEN P.DeptName ELSE C.CustomerName END, A.CustomerName), A.DeliverAddress, "
                          "A.PaperCode, B.Remark "
                          "FROM ShipmentBill A INNER JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID "
                          "LEFT JOIN ShipmentType T ON A.ShipmentTypeID = T.ShipmentTypeID "
                          "LEFT JOIN CustomerInfo C ON A.CustomerID = C.CustomerID "
                          "LEFT JOIN DeptInfo P ON A.CustomerID = P.DeptID "
                          "WHERE COALESCE(B.Amount, 0) <> 0 AND B.GoodsID = ?").arg(day("A.ShipmentDate")),
           QStringLiteral("B.StorageID"));
    // The out side of a transfer ranks 35, after shipments (31) on the same day.
    branch(QStringLiteral("SELECT %1, 35, B.MoveDetailID, '调拨出库', 0, B.MoveAmount, 2, A.SourceStorageID, '', '', "
                          "A.PaperCode, B.Remark ").arg(day("A.MoveDate")) + moveLines,
           QStringLiteral("A.SourceStorageID"));
    // A check's difference is an in movement; a loss is a negative in.
    branch(QStringLiteral("SELECT %1, 40, B.CheckDetailID, '仓库盘点', "
                          "COALESCE(B.CheckAmount, 0) - COALESCE(B.Amount, 0), 0, 1, B.StorageID, '', '', A.PaperCode, B.Remark "
                          "FROM StockCheck A INNER JOIN StockCheckDetail B ON A.CheckID = B.CheckID "
                          "WHERE COALESCE(B.CheckAmount, 0) - COALESCE(B.Amount, 0) <> 0 AND B.GoodsID = ?")
               .arg(day("A.CheckDate")),
           QStringLiteral("B.StorageID"));

    // Undated documents first on both engines, then by day; within a day opening stock first, then
    // stock-in, transfers in, stock-out, transfers out and checks, each kind's lines as entered.
    const QString order = QStringLiteral("CASE WHEN %1ChangeDate IS NULL THEN 0 ELSE 1 END, %1ChangeDate, %1SortRank, %1LineID");
    // RetainAmount is a window SUM over the whole ordered union and is computed before the outer
    // WHERE. A date filter therefore hides earlier rows without changing the balance. Example: in
    // 10 on day 1 and out 3 on day 2, filtered from day 2, shows one row with RetainAmount 7.
    BoundSql result;
    result.sql = QStringLiteral("SELECT W.ChangeDate, W.TypeName, W.StorageName, W.StockIn, W.StockOut, W.RetainAmount, "
                                "W.CustomerName, W.DeliverAddress, W.PaperCode, W.Remark, W.ChangeType, W.StorageID, "
                                "W.SortRank, CAST(W.LineID AS BIGINT) * 100 + W.SortRank AS MovementKey "
                                "FROM (SELECT U.*, S.StorageName, SUM(COALESCE(U.StockIn, 0) - COALESCE(U.StockOut, 0)) "
                                "OVER (ORDER BY ") + order.arg(QStringLiteral("U."))
        + QStringLiteral(" ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS RetainAmount "
                         "FROM (") + stmt.sql
        + QStringLiteral(") U LEFT JOIN StorageInfo S ON U.StorageID = S.StorageID) W WHERE 1 = 1");
    // The branch parameters come first, in branch order; the date parameters appended below match
    // the placeholders of the outer WHERE.
    result.params = stmt.params;
    if (from.isValid())
        result.append(QStringLiteral(" AND W.ChangeDate >= ?"), {Database::dateParam(from)});
    // The upper date includes the whole day, up to 23:59:59.
    if (to.isValid())
        result.append(QStringLiteral(" AND W.ChangeDate <= ?"), {Database::dateTimeParam(QDateTime(to, QTime(23, 59, 59)))});
    // The final ORDER BY repeats the window's ordering with the W. prefix, so rows are listed in
    // the order RetainAmount accumulated them.
    result.append(QStringLiteral(" ORDER BY ") + order.arg(QStringLiteral("W.")));
    return result;
}

QString StockQueries::storageName(int storageId) const
{
    return textValue(m_db.scalar(QStringLiteral("SELECT StorageName FROM StorageInfo WHERE StorageID = ?"), {storageId}));
}

// Only a stored value of 1 hides names.
bool StockQueries::goodsNameHidden(const Database &db, int userId)
{
    return intValue(db.scalar(QStringLiteral("SELECT NotAllowViewGoodName FROM UserInfo WHERE UserID = ?"), {userId})) == 1;
}

// Hidden names are checked first, so such a user exports only the row number, code, unit and
// quantity. A non-administrator under onlyAdminExportsAll also gets the name. Everyone else gets
// the full list.
QList<ExportColumn> StockQueries::summaryExportFields(bool nameHidden, bool onlyAdminExportsAll, bool isAdministrator)
{
    const ExportColumn recId{kRowNumberField, QStringLiteral("序号")};
    const ExportColumn name{QStringLiteral("GoodsName"), QStringLiteral("商品名称")};
    const ExportColumn code{QStringLiteral("GoodCode"), QStringLiteral("商品编码")};
    const ExportColumn unit{QStringLiteral("GoodsUnitName"), QStringLiteral("单位")};
    const ExportColumn amount{QStringLiteral("Amount"), QStringLiteral("数量")};
    if (nameHidden)
        return {recId, code, unit, amount};
    if (onlyAdminExportsAll && !isAdministrator)
        return {recId, name, code, unit, amount};
    return {recId, name, code,
            {QStringLiteral("Spec"), QStringLiteral("商品规格")},
            {QStringLiteral("Model"), QStringLiteral("商品型号")},
            {QStringLiteral("Brand"), QStringLiteral("品牌")},
            {QStringLiteral("GoodsTypeName"), QStringLiteral("商品分类")},
            unit, amount,
            {QStringLiteral("SalePrice"), QStringLiteral("预售价")},
            {QStringLiteral("SaleTotalPrice"), QStringLiteral("预售总值")},
            {QStringLiteral("Color"), QStringLiteral("颜色")}};
}

// Only StockIn and StockOut carry FieldFormat::Amount; RetainAmount and the other columns use the
// default format.
QList<ExportColumn> StockQueries::movementExportFields()
{
    return {{kRowNumberField, QStringLiteral("序号")},
            {QStringLiteral("ChangeDate"), QStringLiteral("日期")},
            {QStringLiteral("TypeName"), QStringLiteral("操作")},
            {QStringLiteral("StockIn"), QStringLiteral("入库数量"), FieldFormat::Amount},
            {QStringLiteral("StockOut"), QStringLiteral("出库数量"), FieldFormat::Amount},
            {QStringLiteral("RetainAmount"), QStringLiteral("剩余库存")},
            {QStringLiteral("StorageName"), QStringLiteral("操作仓库")},
            {QStringLiteral("DeliverAddress"), QStringLiteral("送货地址")},
            {QStringLiteral("PaperCode"), QStringLiteral("原始单号")},
            {QStringLiteral("Remark"), QStringLiteral("备注")}};
}
