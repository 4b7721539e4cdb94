/*
 * Builds the SQL of the stock-in register as BoundSql values. The bill list and the line-level
 * export share one FROM clause and one filter, so both select the same bills. billFrom supplies
 * the joins, conditions turns a StockInRegisterFilter into appended clauses and bound values
 * through registerConditions, and each caller adds its own ordering. The kind-table statements
 * read and rename rows of whatever table a KindTable names.
 */
#include "StockInRegisterQueries.h"
#include "data/Database.h"
#include "documents/RegisterConditions.h"

namespace {

// Departments for kinds 3 and 4, partners otherwise (each join only matches its own kinds).
const QString kCName = QStringLiteral("COALESCE(F.DeptName, B.CustomerName)");

QString billFrom()
{
    // Partners (B) join only for kinds other than 3 and 4 and departments (F) only for those, so
    // at most one side is non-null and the COALESCE in kCName picks it. WHERE 2 > 1 is an
    // always-true tail: conditions are appended after it, and detailExport finds and replaces this
    // exact text to splice in its line joins, so changing it breaks both callers.
    return QStringLiteral(" FROM ((((StockBill A LEFT JOIN CustomerInfo B ON A.ProviderID = B.CustomerID AND A.StockTypeID NOT IN (3, 4)) "
                          "LEFT JOIN UserInfo C ON A.UserID = C.UserID) "
                          "LEFT JOIN StorageInfo D ON A.StorageID = D.StorageID) "
                          "LEFT JOIN StockType E ON A.StockTypeID = E.StockTypeID) "
                          "LEFT JOIN DeptInfo F ON A.ProviderID = F.DeptID AND A.StockTypeID IN (3, 4) WHERE 2 > 1");
}

BoundSql conditions(const StockInRegisterFilter &f)
{
    // The provider column is B.CustomerName, so a provider text only matches partner names; a bill
    // of kind 3 or 4 has a null B.CustomerName, which the text cannot match.
    static const RegisterColumns columns{QStringLiteral("StockBillID"), QStringLiteral("StockDate"), QStringLiteral("StockTypeID"),
                                         QStringLiteral("StockDetail"), QStringLiteral("B.CustomerName")};
    return registerConditions(columns, f.period, f.stockTypeId, {f.paperCode, f.provider, f.goodsName, f.goodCode, f.spec, f.model});
}

}

BoundSql StockInRegisterQueries::bills(const StockInRegisterFilter &filter)
{
    // Both CName and B.CustomerName are selected: for kinds 3 and 4 CName holds the department
    // name while CustomerName is null.
    BoundSql sql{QStringLiteral("SELECT A.StockBillCode, E.StockTypeName, ") + kCName
                     + QStringLiteral(" AS CName, A.StockDate, A.Manager, A.MakeBillMan, D.StorageName, A.ExamMan, A.ShouldPay, "
                                      "A.RealPay, A.PaperCode, A.Remark, A.DeliverBillNo, A.StockBillID, A.BillCodeByYear, A.StockTypeID, "
                                      "A.ProviderID, A.UserID, A.StorageID, B.CustomerName, C.UserName")
                     + billFrom(),
                 {}};
    return sql.append(conditions(filter));
}

BoundSql StockInRegisterQueries::lines(int stockBillId)
{
    // TotalPrice is NULL rather than 0 when either factor is 0: amount 4 at price 0 gives NULL,
    // amount 4 at 2.5 gives 10. The LEFT JOINs keep a line whose goods, type, unit or storage row
    // is missing, with those columns null.
    return {QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, D.GoodsUnitName, A.Amount, A.UnitPrice AS Price, "
                           "CASE WHEN A.Amount <> 0 AND A.UnitPrice <> 0 THEN A.Amount * A.UnitPrice END AS TotalPrice, "
                           "S.StorageName, B.Color, B.ProducingArea, B.BarCode, A.Remark, A.ProduceDate, A.BatchNo, "
                           "C.GoodsTypeName, A.GoodsID, A.DetailID, A.StorageID "
                           "FROM (((StockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID) "
                           "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID) "
                           "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID) "
                           "LEFT JOIN StorageInfo S ON A.StorageID = S.StorageID WHERE A.StockBillID = ? ORDER BY A.DetailID"),
            {stockBillId}};
}

BoundSql StockInRegisterQueries::detailExport(const StockInRegisterFilter &filter)
{
    // The inner JOIN on StockDetail drops bills without lines and repeats the bill columns once
    // per line; unlike lines(), TotalPrice here is the plain product, so a zero price gives 0.
    BoundSql sql{QStringLiteral("SELECT A.StockBillCode, E.StockTypeName, ") + kCName
                     + QStringLiteral(" AS CustomerName, A.StockDate, C.UserName AS MakeBillMan, A.PaperCode, A.DeliverBillNo, "
                                      "G.GoodsName, G.GoodCode, G.BarCode, G.Spec, G.Model, G.Brand, U.GoodsUnitName AS UnitName, "
                                      "L.Amount, L.UnitPrice AS Price, L.Amount * L.UnitPrice AS TotalPrice")
                     + billFrom().replace(QStringLiteral(" WHERE 2 > 1"),
                                          QStringLiteral(" JOIN StockDetail L ON L.StockBillID = A.StockBillID "
                                                         "LEFT JOIN GoodsInfo G ON L.GoodsID = G.GoodsID "
                                                         "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID WHERE 2 > 1")),
                 {}};
    // The conditions have to come before the ORDER BY, which is why they are appended first.
    sql.append(conditions(filter));
    return sql.append(QStringLiteral(" ORDER BY A.StockBillID DESC, L.DetailID"));
}

BoundSql StockInRegisterQueries::kindNames(const KindTable &kinds)
{
    // The table and field names come from the KindTable and are formatted into the text; nothing
    // is bound.
    return {QStringLiteral("SELECT %1, %2 FROM %3").arg(kinds.idField, kinds.nameField, kinds.table), {}};
}

void StockInRegisterQueries::renameKind(Database &db, int kindId, const QString &name, const KindTable &kinds)
{
    // Only the new name and the id are bound; an id that matches no row updates nothing.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(kinds.table, kinds.nameField, kinds.idField), {name, kindId});
}
