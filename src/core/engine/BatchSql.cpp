/*
 * Builds the SQL that keeps the receipt batches in GoodsStockDetail matched to their receipts. For
 * each receipt kind, sourceOf gives a SELECT whose aliases match batch columns, plus the condition
 * tying a batch D to its receipt O. sourceSql appends the reach filter, either document ids or a
 * scope, and for transfers closes the inner query and joins the source batch. updateReceipts,
 * insertReceipts and deleteOrphans wrap that source in UPDATE … FROM, INSERT … WHERE NOT EXISTS
 * and DELETE … AND NOT kHasReceipt. Each statement binds its own params in the order its text is
 * built, so pieces must be appended in that order.
 */
#include "BatchSql.h"
#include "data/SqlDialect.h"
#include <QStringList>

using namespace LedgerSql;

namespace BatchSql {
// Scope::Kind::All adds nothing. Any other kind filters the goods column through inIds. Only Pairs
// also filters the storage column, and only when a storage column is given. Goods and storages are
// tested as two separate id lists, so a row passes when each of its values lies in its own list.
QString within(const SqlDialect &dialect, const Scope &scope, const QString &goods, const QString &storage, QVariantList &params)
{
    QString sql;
    if (scope.kind != Scope::Kind::All)
        sql += inIds(dialect, goods, scope.goods, params);
    if (scope.kind == Scope::Kind::Pairs && !storage.isEmpty())
        sql += inIds(dialect, storage, scope.storages, params);
    return sql;
}

namespace {

// A value as the batch table stores it, so comparisons with stored rows are exact.
QString asMoney(const SqlDialect &dialect, const QString &x)
{
    // Other dialects get the expression unchanged.
    return dialect.isPostgres() ? QStringLiteral("CAST(%1 AS NUMERIC(19,4))").arg(x) : x;
}

QString asDouble(const SqlDialect &dialect, const QString &x)
{
    return dialect.isPostgres() ? QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(x) : x;
}

// The receipts of one kind as rows named like the batch columns they fill.
struct Source
{
    // These names serve as the INSERT targets, the SET list and the IS DISTINCT FROM list, so each
    // must appear as an alias in select.
    QStringList columns;   // batch columns the receipt sets
    QString select;        // SELECT <columns> ... (scope filter appended by sourceSql)
    // The unary + on the id columns follows the same rule as in kHasReceipt. Opening and StockIn
    // batches are told apart from transfer batches by MoveDetailID being NULL, because a transfer
    // batch copies StockBillID and StockDetailID from its source.
    QString match;         // condition tying batch D to receipt O
    // This is appended to the insert's ORDER BY after GoodsID, StorageID and AddDate.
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
    // An opening row becomes a batch with StockType 2 and StockBillID set to minus InitID; for
    // example, InitID 7 gives StockBillID -7, and the key -O.StockBillID sorts by InitID again.
    // Rows with a NULL or zero Amount produce no batch. Opening batches match only where both
    // detail ids are NULL.
    case Receipt::Opening:
        return {{QStringLiteral("GoodsID"), QStringLiteral("StorageID"), QStringLiteral("StockType"), QStringLiteral("AddDate"),
                 QStringLiteral("Amount"), QStringLiteral("Price"), QStringLiteral("StockBillID")},
                QStringLiteral("SELECT A.GoodsID AS GoodsID, A.StorageID AS StorageID, 2 AS StockType, A.InitDate AS AddDate, "
                               "%1 AS Amount, %2 AS Price, -A.InitID AS StockBillID FROM StockInit A "
                               "WHERE A.GoodsID IS NOT NULL AND A.StorageID IS NOT NULL AND COALESCE(A.Amount, 0) <> 0")
                    .arg(asDouble(dialect, QStringLiteral("A.Amount")), asMoney(dialect, QStringLiteral("A.Price"))),
                QStringLiteral("D.StockBillID = O.StockBillID AND +D.StockDetailID IS NULL AND +D.MoveDetailID IS NULL"),
                QStringLiteral("-O.StockBillID")};
    // StockType is not among the columns, so insert and update leave it alone. Price comes from
    // the line's UnitPrice, cast to the stored money type.
    case Receipt::StockIn:
        return {QStringList{QStringLiteral("GoodsID"), QStringLiteral("StorageID")} + receiptColumns(),
                QStringLiteral("SELECT B.GoodsID AS GoodsID, B.StorageID AS StorageID, A.StockDate AS AddDate, B.Amount AS Amount, "
                               "%1 AS Price, A.StockBillID AS StockBillID, B.DetailID AS StockDetailID, "
                               "B.ProduceDate AS ProduceDate, B.PeriodOfValidity AS PeriodOfValidity, B.BatchNo AS BatchNo, "
                               "B.GoodsSection AS GoodsSection FROM StockBill A JOIN StockDetail B ON A.StockBillID = B.StockBillID "
                               "WHERE B.GoodsID IS NOT NULL AND B.StorageID IS NOT NULL AND COALESCE(B.Amount, 0) <> 0")
                    .arg(asMoney(dialect, QStringLiteral("B.UnitPrice"))),
                QStringLiteral("D.StockBillID = O.StockBillID AND D.StockDetailID = O.StockDetailID AND +D.MoveDetailID IS NULL"), QStringLiteral("O.StockDetailID")};
    // The inner query T is left open here, because sourceSql appends its filter and then joins S
    // on SourceID. The line's own StockDate, StockPrice and StockBillID win over the source
    // batch's values. AddDate finally falls back to MoveDate and Price to the line's Price. When
    // no source batch is found, every S column is NULL. The fallback source is the first batch of
    // the goods in the source storage whose Amount is above 0, taken in fifoOrder.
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
                QStringLiteral("D.MoveID = O.MoveID AND D.MoveDetailID = O.MoveDetailID"), QStringLiteral("O.MoveDetailID")};
    }
    // Reached only for a value outside the three kinds; the empty select and columns build no
    // usable statement.
    return {};
}

// The receipts in reach; the transfer source is closed after its filter.
QString sourceSql(const SqlDialect &dialect, Receipt kind, const Reach &reach, QVariantList &params)
{
    const Source source = sourceOf(dialect, kind);
    QString sql = source.select;
    switch (kind) {
    case Receipt::Opening:
        // By document, the ids are InitID values, which are not negated here because the filter is
        // on StockInit itself.
        sql += reach.byDocument ? inIds(dialect, QStringLiteral("A.InitID"), reach.documents, params)
                                : within(dialect, reach.scope, QStringLiteral("A.GoodsID"), QStringLiteral("A.StorageID"), params);
        break;
    case Receipt::StockIn:
        sql += reach.byDocument ? inIds(dialect, QStringLiteral("B.StockBillID"), reach.documents, params)
                                : within(dialect, reach.scope, QStringLiteral("B.GoodsID"), QStringLiteral("B.StorageID"), params);
        break;
    case Receipt::TransferIn:
        // Transfers are filtered by their destination storage, since that is where the new batch
        // lies.
        sql += reach.byDocument ? inIds(dialect, QStringLiteral("B.MoveID"), reach.documents, params)
                                : within(dialect, reach.scope, QStringLiteral("B.GoodsID"), QStringLiteral("A.DestStorageID"), params);
        // The limit keeps the source lookup from being copied into every use of SourceID.
        sql += (dialect.isPostgres() ? QStringLiteral(" OFFSET 0") : QStringLiteral(" LIMIT -1 OFFSET 0"))
               + QStringLiteral(") T LEFT JOIN GoodsStockDetail S ON S.DetailID = T.SourceID");
        break;
    }
    return sql;
}

// Whether a batch still has its receipt. (A unary + keeps SQLite from scanning the receipt
// indexes for NULL where a document's or pair's own index is the way in.)
const QString kHasReceipt = QStringLiteral(
    "((+GoodsStockDetail.MoveDetailID IS NOT NULL AND EXISTS (SELECT 1 FROM GoodsMoveDetail L "
    "JOIN GoodsMove M ON M.MoveID = L.MoveID WHERE L.MoveDetailID = GoodsStockDetail.MoveDetailID "
    "AND L.GoodsID = GoodsStockDetail.GoodsID AND M.DestStorageID = GoodsStockDetail.StorageID "
    "AND COALESCE(L.MoveAmount, 0) <> 0)) "
    "OR (+GoodsStockDetail.MoveDetailID IS NULL AND +GoodsStockDetail.StockDetailID IS NOT NULL AND EXISTS (SELECT 1 "
    "FROM StockDetail L JOIN StockBill A ON A.StockBillID = L.StockBillID WHERE L.DetailID = GoodsStockDetail.StockDetailID "
    "AND L.GoodsID = GoodsStockDetail.GoodsID AND L.StorageID = GoodsStockDetail.StorageID AND COALESCE(L.Amount, 0) <> 0)) "
    "OR (+GoodsStockDetail.MoveDetailID IS NULL AND +GoodsStockDetail.StockDetailID IS NULL "
    "AND COALESCE(GoodsStockDetail.StockBillID, 0) < 0 AND EXISTS (SELECT 1 FROM StockInit L "
    "WHERE L.InitID = -GoodsStockDetail.StockBillID AND L.GoodsID = GoodsStockDetail.GoodsID "
    "AND L.StorageID = GoodsStockDetail.StorageID AND COALESCE(L.Amount, 0) <> 0)))");

}

// NULL dates sort first through the CASE key of 0, then by date, then by DetailID. For example,
// batches id 9 with no date, and ids 4 and 2 on the same date, come out in the order 9, 2, 4.
QString fifoOrder(const QString &alias)
{
    return QStringLiteral("CASE WHEN %1.AddDate IS NULL THEN 0 ELSE 1 END, %1.AddDate, %1.DetailID").arg(alias);
}

// The 1 = 1 lets within's " AND …" pieces follow. Any batch in the scope for which kHasReceipt
// fails is deleted, including a placeholder batch with no receipt ids. With Scope::all this covers
// the whole table.
Statement deleteOrphans(const SqlDialect &dialect, const Scope &scope)
{
    Statement s;
    s.sql = QStringLiteral("DELETE FROM GoodsStockDetail WHERE 1 = 1");
    s.sql += within(dialect, scope, QStringLiteral("GoodsStockDetail.GoodsID"), QStringLiteral("GoodsStockDetail.StorageID"), s.params);
    s.sql += QStringLiteral(" AND NOT ") + kHasReceipt;
    return s;
}

// By document, no scope filter applies, so a document's batches are reached in any storage. Each
// kind also excludes the others' batches, for example a transfer batch whose copied StockBillID
// equals a deleted stock-in bill's id.
Statement deleteOrphans(const SqlDialect &dialect, Receipt kind, const Reach &reach)
{
    if (!reach.byDocument)
        return deleteOrphans(dialect, reach.scope);
    Statement s;
    s.sql = QStringLiteral("DELETE FROM GoodsStockDetail WHERE 1 = 1");
    switch (kind) {
    case Receipt::Opening: {
        // Stored opening batches carry minus InitID, so the ids are negated before filtering; for
        // example, InitID 7 becomes -7.
        std::set<int> billIds;
        for (int id : reach.documents)
            billIds.insert(-id);
        s.sql += inIds(dialect, QStringLiteral("GoodsStockDetail.StockBillID"), billIds, s.params);
        s.sql += QStringLiteral(" AND +GoodsStockDetail.StockDetailID IS NULL AND +GoodsStockDetail.MoveDetailID IS NULL");
        break;
    }
    case Receipt::StockIn:
        s.sql += inIds(dialect, QStringLiteral("GoodsStockDetail.StockBillID"), reach.documents, s.params);
        s.sql += QStringLiteral(" AND +GoodsStockDetail.StockDetailID IS NOT NULL AND +GoodsStockDetail.MoveDetailID IS NULL");
        break;
    case Receipt::TransferIn:
        s.sql += inIds(dialect, QStringLiteral("GoodsStockDetail.MoveID"), reach.documents, s.params);
        s.sql += QStringLiteral(" AND GoodsStockDetail.MoveDetailID IS NOT NULL");
        break;
    }
    s.sql += QStringLiteral(" AND NOT ") + kHasReceipt;
    return s;
}

// Every source column is copied from O. The WHERE keeps only rows where some column differs, and
// IS DISTINCT FROM treats two NULLs as equal. RetainAmount is not among the columns, so it is left
// for BatchRemains to recompute.
Statement updateReceipts(const SqlDialect &dialect, Receipt kind, const Reach &reach)
{
    const Source source = sourceOf(dialect, kind);
    QStringList sets, differs;
    for (const QString &c : source.columns) {
        sets << QStringLiteral("%1 = O.%1").arg(c);
        differs << QStringLiteral("D.%1 IS DISTINCT FROM O.%1").arg(c);
    }
    Statement s;
    s.sql = QStringLiteral("UPDATE GoodsStockDetail AS D SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (");
    s.sql += sourceSql(dialect, kind, reach, s.params);
    s.sql += QStringLiteral(") O WHERE ") + source.match + QStringLiteral(" AND (") + differs.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return s;
}

// A new batch starts with RetainAmount equal to its receipt Amount. NOT EXISTS with the same match
// used by updateReceipts means a receipt that already has a batch is skipped, so running this
// after the update adds only missing ones. Rows go in ordered by goods, storage, date and receipt
// key.
Statement insertReceipts(const SqlDialect &dialect, Receipt kind, const Reach &reach)
{
    const Source source = sourceOf(dialect, kind);
    QStringList values;
    for (const QString &c : source.columns)
        values << QStringLiteral("O.") + c;
    Statement s;
    s.sql = QStringLiteral("INSERT INTO GoodsStockDetail (") + source.columns.join(QStringLiteral(", "))
            + QStringLiteral(", RetainAmount) SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(", O.Amount FROM (");
    s.sql += sourceSql(dialect, kind, reach, s.params);
    s.sql += QStringLiteral(") O WHERE NOT EXISTS (SELECT 1 FROM GoodsStockDetail D WHERE ") + source.match
             + QStringLiteral(") ORDER BY O.GoodsID, O.StorageID, O.AddDate, ") + source.key;
    return s;
}

}
