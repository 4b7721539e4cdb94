#include "BatchSql.h"
#include "data/SqlDialect.h"
#include <QStringList>

using namespace LedgerSql;

namespace BatchSql {
namespace {

// " AND ..." keeping rows whose goods and storage columns lie in the scope.
QString within(const SqlDialect &dialect, const Scope &scope, const QString &goods, const QString &storage, QVariantList &params)
{
    QString sql;
    if (scope.kind != Scope::Kind::All)
        sql += inIds(dialect, goods, scope.goods, params);
    if (scope.kind == Scope::Kind::Pairs && !storage.isEmpty())
        sql += inIds(dialect, storage, scope.storages, params);
    return sql;
}

// A value as the batch table stores it, so comparisons with stored rows are exact.
QString asMoney(const SqlDialect &dialect, const QString &x)
{
    return dialect.isPostgres() ? QStringLiteral("CAST(%1 AS NUMERIC(19,4))").arg(x) : x;
}

QString asDouble(const SqlDialect &dialect, const QString &x)
{
    return dialect.isPostgres() ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(x) : x;
}

// The receipts of one kind as rows named like the batch columns they fill.
struct Source
{
    QStringList columns;   // batch columns the receipt sets
    QString select;        // SELECT <columns> ... (scope filter appended by sourceSql)
    QString match;         // condition tying batch D to receipt O
    QString key;           // the receipt's own key, for a stable insert order
};

// What a stock-in line sets, and a transfer copies from its source batch.
QStringList receiptColumns()
{
    return {QStringLiteral("AddDate"), QStringLiteral("Amount"), QStringLiteral("Price"), QStringLiteral("StockBillID"),
            QStringLiteral("StockDetailID"), QStringLiteral("ProduceDate"), QStringLiteral("PeriodOfValidity"),
            QStringLiteral("BatchNo"), QStringLiteral("GoodsSection")};
}

Source sourceOf(const SqlDialect &dialect, Receipt kind)
{
    switch (kind) {
    case Receipt::Opening:
        return {{QStringLiteral("GoodsID"), QStringLiteral("StorageID"), QStringLiteral("StockType"), QStringLiteral("AddDate"),
                 QStringLiteral("Amount"), QStringLiteral("Price"), QStringLiteral("StockBillID")},
                QStringLiteral("SELECT A.GoodsID AS GoodsID, A.StorageID AS StorageID, 2 AS StockType, A.InitDate AS AddDate, "
                               "%1 AS Amount, %2 AS Price, -A.InitID AS StockBillID FROM StockInit A "
                               "WHERE A.GoodsID IS NOT NULL AND A.StorageID IS NOT NULL AND COALESCE(A.Amount, 0) <> 0")
                    .arg(asDouble(dialect, QStringLiteral("A.Amount")), asMoney(dialect, QStringLiteral("A.Price"))),
                QStringLiteral("D.StockBillID = O.StockBillID AND D.StockDetailID IS NULL AND D.MoveDetailID IS NULL"),
                QStringLiteral("-O.StockBillID")};
    case Receipt::StockIn:
        return {QStringList{QStringLiteral("GoodsID"), QStringLiteral("StorageID")} + receiptColumns(),
                QStringLiteral("SELECT B.GoodsID AS GoodsID, B.StorageID AS StorageID, A.StockDate AS AddDate, B.Amount AS Amount, "
                               "%1 AS Price, A.StockBillID AS StockBillID, B.DetailID AS StockDetailID, "
                               "B.ProduceDate AS ProduceDate, B.PeriodOfValidity AS PeriodOfValidity, B.BatchNo AS BatchNo, "
                               "B.GoodsSection AS GoodsSection FROM StockBill A JOIN StockDetail B ON A.StockBillID = B.StockBillID "
                               "WHERE B.GoodsID IS NOT NULL AND B.StorageID IS NOT NULL AND COALESCE(B.Amount, 0) <> 0")
                    .arg(asMoney(dialect, QStringLiteral("B.UnitPrice"))),
                QStringLiteral("D.StockDetailID = O.StockDetailID AND D.MoveDetailID IS NULL"), QStringLiteral("O.StockDetailID")};
    case Receipt::TransferIn:
        // The source batch: the one the line names when it lies in the source storage, else the
        // oldest receipt there. The new batch keeps its number and dates.
        return {QStringList{QStringLiteral("GoodsID"), QStringLiteral("StorageID"), QStringLiteral("StockType")} + receiptColumns()
                    + QStringList{QStringLiteral("MoveID"), QStringLiteral("MoveDetailID"), QStringLiteral("SubDetailID")},
                QStringLiteral("SELECT T.GoodsID AS GoodsID, T.DestStorageID AS StorageID, S.StockType AS StockType, "
                               "COALESCE(T.StockDate, S.AddDate, T.MoveDate) AS AddDate, %1 AS Amount, "
                               "COALESCE(T.StockPrice, S.Price, T.Price) AS Price, COALESCE(T.StockBillID, S.StockBillID) AS StockBillID, "
                               "S.StockDetailID AS StockDetailID, S.ProduceDate AS ProduceDate, S.PeriodOfValidity AS PeriodOfValidity, "
                               "S.BatchNo AS BatchNo, S.GoodsSection AS GoodsSection, T.MoveID AS MoveID, "
                               "T.MoveDetailID AS MoveDetailID, T.SourceID AS SubDetailID FROM (SELECT B.MoveDetailID, B.GoodsID, "
                               "A.DestStorageID, A.MoveID, A.MoveDate, B.MoveAmount, B.Price, B.StockBillID, B.StockDate, B.StockPrice, "
                               "COALESCE((SELECT R.DetailID FROM GoodsStockDetail R WHERE R.DetailID = B.DetailID "
                               "AND R.GoodsID = B.GoodsID AND R.StorageID = A.SourceStorageID), "
                               "(SELECT H.DetailID FROM GoodsStockDetail H WHERE H.GoodsID = B.GoodsID "
                               "AND H.StorageID = A.SourceStorageID AND H.Amount > 0 ORDER BY %2 LIMIT 1)) AS SourceID "
                               "FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID "
                               "WHERE B.GoodsID IS NOT NULL AND A.DestStorageID IS NOT NULL AND COALESCE(B.MoveAmount, 0) <> 0")
                    .arg(asDouble(dialect, QStringLiteral("T.MoveAmount")), fifoOrder(QStringLiteral("H"))),
                QStringLiteral("D.MoveDetailID = O.MoveDetailID"), QStringLiteral("O.MoveDetailID")};
    }
    return {};
}

// The receipts of the scope; the transfer source is closed after its filter.
QString sourceSql(const SqlDialect &dialect, Receipt kind, const Scope &scope, QVariantList &params)
{
    const Source source = sourceOf(dialect, kind);
    QString sql = source.select;
    switch (kind) {
    case Receipt::Opening:
        sql += within(dialect, scope, QStringLiteral("A.GoodsID"), QStringLiteral("A.StorageID"), params);
        break;
    case Receipt::StockIn:
        sql += within(dialect, scope, QStringLiteral("B.GoodsID"), QStringLiteral("B.StorageID"), params);
        break;
    case Receipt::TransferIn:
        sql += within(dialect, scope, QStringLiteral("B.GoodsID"), QStringLiteral("A.DestStorageID"), params);
        sql += QStringLiteral(") T LEFT JOIN GoodsStockDetail S ON S.DetailID = T.SourceID");
        break;
    }
    return sql;
}

}

QString fifoOrder(const QString &alias)
{
    return QStringLiteral("CASE WHEN %1.AddDate IS NULL THEN 0 ELSE 1 END, %1.AddDate, %1.DetailID").arg(alias);
}

Statement deleteOrphans(const SqlDialect &dialect, const Scope &scope)
{
    Statement s;
    s.sql = QStringLiteral("DELETE FROM GoodsStockDetail WHERE 1 = 1");
    s.sql += within(dialect, scope, QStringLiteral("GoodsStockDetail.GoodsID"), QStringLiteral("GoodsStockDetail.StorageID"), s.params);
    s.sql += QStringLiteral(
        " AND NOT ((GoodsStockDetail.MoveDetailID IS NOT NULL AND EXISTS (SELECT 1 FROM GoodsMoveDetail L "
        "JOIN GoodsMove M ON M.MoveID = L.MoveID WHERE L.MoveDetailID = GoodsStockDetail.MoveDetailID "
        "AND L.GoodsID = GoodsStockDetail.GoodsID AND M.DestStorageID = GoodsStockDetail.StorageID "
        "AND COALESCE(L.MoveAmount, 0) <> 0)) "
        "OR (GoodsStockDetail.MoveDetailID IS NULL AND GoodsStockDetail.StockDetailID IS NOT NULL AND EXISTS (SELECT 1 "
        "FROM StockDetail L JOIN StockBill A ON A.StockBillID = L.StockBillID WHERE L.DetailID = GoodsStockDetail.StockDetailID "
        "AND L.GoodsID = GoodsStockDetail.GoodsID AND L.StorageID = GoodsStockDetail.StorageID AND COALESCE(L.Amount, 0) <> 0)) "
        "OR (GoodsStockDetail.MoveDetailID IS NULL AND GoodsStockDetail.StockDetailID IS NULL "
        "AND COALESCE(GoodsStockDetail.StockBillID, 0) < 0 AND EXISTS (SELECT 1 FROM StockInit L "
        "WHERE L.InitID = -GoodsStockDetail.StockBillID AND L.GoodsID = GoodsStockDetail.GoodsID "
        "AND L.StorageID = GoodsStockDetail.StorageID AND COALESCE(L.Amount, 0) <> 0)))");
    return s;
}

Statement updateReceipts(const SqlDialect &dialect, Receipt kind, const Scope &scope)
{
    const Source source = sourceOf(dialect, kind);
    QStringList sets, differs;
    for (const QString &c : source.columns) {
        sets << QStringLiteral("%1 = O.%1").arg(c);
        differs << QStringLiteral("D.%1 IS DISTINCT FROM O.%1").arg(c);
    }
    Statement s;
    s.sql = QStringLiteral("UPDATE GoodsStockDetail AS D SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (");
    s.sql += sourceSql(dialect, kind, scope, s.params);
    s.sql += QStringLiteral(") O WHERE ") + source.match + QStringLiteral(" AND (") + differs.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return s;
}

Statement insertReceipts(const SqlDialect &dialect, Receipt kind, const Scope &scope)
{
    const Source source = sourceOf(dialect, kind);
    QStringList values;
    for (const QString &c : source.columns)
        values << QStringLiteral("O.") + c;
    Statement s;
    s.sql = QStringLiteral("INSERT INTO GoodsStockDetail (") + source.columns.join(QStringLiteral(", "))
            + QStringLiteral(", RetainAmount) SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(", O.Amount FROM (");
    s.sql += sourceSql(dialect, kind, scope, s.params);
    s.sql += QStringLiteral(") O WHERE NOT EXISTS (SELECT 1 FROM GoodsStockDetail D WHERE ") + source.match
             + QStringLiteral(") ORDER BY O.GoodsID, O.StorageID, O.AddDate, ") + source.key;
    return s;
}

Statement insertPlaceholders(const SqlDialect &dialect, const Scope &scope)
{
    Statement s;
    s.sql = QStringLiteral("INSERT INTO GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount) "
                           "SELECT G.GoodsID, G.StorageID, 0, G.Amount FROM GoodsStock G WHERE COALESCE(G.Amount, 0) <> 0");
    s.sql += within(dialect, scope, QStringLiteral("G.GoodsID"), QStringLiteral("G.StorageID"), s.params);
    s.sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM GoodsStockDetail D WHERE D.GoodsID = G.GoodsID AND D.StorageID = G.StorageID)");
    return s;
}

Statement writeRemains(const SqlDialect &dialect, const Scope &scope, bool byBatchNo)
{
    const QString pair = QStringLiteral("PARTITION BY %1.GoodsID, %1.StorageID");
    Statement s;
    s.sql = QStringLiteral("WITH Bt AS (SELECT D.DetailID, D.GoodsID, D.StorageID, D.AddDate, D.BatchNo, COALESCE(D.Amount, 0) AS Amount "
                           "FROM GoodsStockDetail D WHERE D.GoodsID IS NOT NULL AND D.StorageID IS NOT NULL");
    s.sql += within(dialect, scope, QStringLiteral("D.GoodsID"), QStringLiteral("D.StorageID"), s.params);
    s.sql += QLatin1Char(')');
    if (byBatchNo) {
        // A batch number names the pair's oldest batch carrying it.
        s.sql += QStringLiteral(", Named AS (SELECT X.DetailID, X.GoodsID, X.StorageID, X.BatchNo FROM (SELECT Bt.DetailID, Bt.GoodsID, "
                                "Bt.StorageID, Bt.BatchNo, ROW_NUMBER() OVER (PARTITION BY Bt.GoodsID, Bt.StorageID, Bt.BatchNo "
                                "ORDER BY %1) AS N FROM Bt WHERE Bt.BatchNo <> '') X WHERE X.N = 1)")
                     .arg(fifoOrder(QStringLiteral("Bt")));
    }
    // Quantities that name their batch.
    s.sql += QStringLiteral(", Adj AS (SELECT Bt.DetailID AS DetailID, COALESCE(L.CheckAmount, 0) - COALESCE(L.Amount, 0) AS Q "
                            "FROM StockCheckDetail L JOIN Bt ON Bt.DetailID = L.DetailID AND Bt.GoodsID = L.GoodsID "
                            "AND Bt.StorageID = L.StorageID WHERE 1 = 1");
    s.sql += within(dialect, scope, QStringLiteral("L.GoodsID"), {}, s.params);
    s.sql += QStringLiteral(" UNION ALL SELECT Bt.DetailID, -%1 FROM GoodsMoveDetail L JOIN GoodsMove M ON M.MoveID = L.MoveID "
                            "JOIN Bt ON Bt.DetailID = L.DetailID AND Bt.GoodsID = L.GoodsID AND Bt.StorageID = M.SourceStorageID "
                            "WHERE 1 = 1")
                 .arg(asDouble(dialect, QStringLiteral("COALESCE(L.MoveAmount, 0)")));
    s.sql += within(dialect, scope, QStringLiteral("L.GoodsID"), {}, s.params);
    if (byBatchNo) {
        s.sql += QStringLiteral(" UNION ALL SELECT N.DetailID, -COALESCE(L.Amount, 0) FROM ShipmentDetail L JOIN Named N "
                                "ON N.GoodsID = L.GoodsID AND N.StorageID = L.StorageID AND N.BatchNo = L.BatchNo WHERE 1 = 1");
        s.sql += within(dialect, scope, QStringLiteral("L.GoodsID"), {}, s.params);
    }
    s.sql += QLatin1Char(')');
    // The rest of what the balance says went out, first in first out: the walk stops at the first
    // batch whose running total covers it, or at the newest.
    s.sql += QStringLiteral(
                 ", R AS (SELECT Bt.DetailID, Bt.GoodsID, Bt.StorageID, Bt.AddDate, Bt.Amount + COALESCE(A.Q, 0) AS Remain FROM Bt "
                 "LEFT JOIN (SELECT DetailID, SUM(Q) AS Q FROM Adj GROUP BY DetailID) A ON A.DetailID = Bt.DetailID), "
                 "W AS (SELECT R.DetailID, R.GoodsID, R.StorageID, R.Remain, "
                 "SUM(R.Remain) OVER (%1 ORDER BY %2 ROWS UNBOUNDED PRECEDING) AS Cum, "
                 "ROW_NUMBER() OVER (%1 ORDER BY %2) AS Pos, COUNT(*) OVER (%1) AS Cnt, SUM(R.Remain) OVER (%1) AS Total FROM R), "
                 "P AS (SELECT W.*, W.Total - COALESCE(G.Amount, 0) AS Issued FROM W LEFT JOIN GoodsStock G "
                 "ON G.GoodsID = W.GoodsID AND G.StorageID = W.StorageID), "
                 "K AS (SELECT P.GoodsID, P.StorageID, MIN(P.Pos) AS StopPos FROM P WHERE P.Cum >= P.Issued - 0.000000001 "
                 "GROUP BY P.GoodsID, P.StorageID), "
                 "N AS (SELECT P.DetailID, CASE WHEN P.Pos < COALESCE(K.StopPos, P.Cnt) THEN 0 "
                 "WHEN P.Pos > COALESCE(K.StopPos, P.Cnt) THEN P.Remain "
                 "WHEN ABS(P.Cum - P.Issued) < 0.0001 THEN 0 ELSE P.Cum - P.Issued END AS RetainAmount "
                 "FROM P LEFT JOIN K ON K.GoodsID = P.GoodsID AND K.StorageID = P.StorageID) "
                 "UPDATE GoodsStockDetail SET RetainAmount = N.RetainAmount FROM N WHERE GoodsStockDetail.DetailID = N.DetailID "
                 "AND GoodsStockDetail.RetainAmount IS DISTINCT FROM N.RetainAmount")
                 .arg(pair.arg(QStringLiteral("R")), fifoOrder(QStringLiteral("R")));
    return s;
}

}
