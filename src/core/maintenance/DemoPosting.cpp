/*
 * Rebuilds the whole stock ledger and the balance table from the stored documents in one
 * transaction. It first empties StockHistory and GoodsStock. Then one INSERT…SELECT per document
 * kind copies each detail row into StockHistory, with an operation type chosen per kind. A final
 * grouped query over the finished ledger writes one GoodsStock row per goods and storage pair. The
 * ledger inserts must therefore run before the balance insert.
 */
#include "DemoPosting.h"
#include "data/Database.h"

namespace DemoPosting {

void postAll(Database &db, int userId)
{
    // Both deletes and all inserts run under one transaction, so the ledger and balance tables are
    // replaced together.
    Transaction tx(db);
    // Emptying both tables first is what makes a second run replace the rows instead of doubling
    // every balance.
    db.exec(QStringLiteral("DELETE FROM StockHistory"));
    db.exec(QStringLiteral("DELETE FROM GoodsStock"));
    const QString insert = QStringLiteral(
        "INSERT INTO StockHistory (OperDate, OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price, AddDate, UserID) ");
    // Opening stock: DetailID 0, the posting user recorded.
    db.exec(insert + QStringLiteral("SELECT InitDate, 1, InitID, 0, GoodsID, StorageID, Amount, Price, InitDate, CAST(? AS INTEGER) "
                                    "FROM StockInit"),
            {userId});
    // Stock bills get operation type 10 plus the bill's own type. Each ledger row keeps the bill's
    // key and the detail key, and uses the bill's AddDate and UserID.
    db.exec(insert + QStringLiteral("SELECT A.StockDate, 10 + A.StockTypeID, A.StockBillID, B.DetailID, B.GoodsID, B.StorageID, "
                                    "B.Amount, B.UnitPrice, A.AddDate, A.UserID "
                                    "FROM StockBill A JOIN StockDetail B ON A.StockBillID = B.StockBillID"));
    // Shipments are offset by 20 in the same way, so both bill kinds map onto ledger operation
    // types without a lookup.
    db.exec(insert + QStringLiteral("SELECT A.ShipmentDate, 20 + A.ShipmentTypeID, A.ShipmentBillID, B.DetailID, B.GoodsID, "
                                    "B.StorageID, B.Amount, B.UnitPrice, A.AddDate, A.UserID "
                                    "FROM ShipmentBill A JOIN ShipmentDetail B ON A.ShipmentBillID = B.ShipmentBillID"));
    // A count posts only its difference, CheckAmount minus Amount: a book amount of 10 counted as
    // 8 posts -2. Its AddDate is the count date.
    db.exec(insert + QStringLiteral("SELECT A.CheckDate, 51, A.CheckID, B.DetailID, B.GoodsID, B.StorageID, "
                                    "B.CheckAmount - B.Amount, B.Price, A.CheckDate, A.UserID "
                                    "FROM StockCheck A JOIN StockCheckDetail B ON A.CheckID = B.CheckID"));
    // Transfers: into the destination (61), out of the source (62).
    const struct { int operType; const char *storageColumn; } transferSides[] = {{61, "DestStorageID"}, {62, "SourceStorageID"}};
    // One pass per transfer side: the same rows go in twice, each time tagged with a different
    // type and storage column.
    for (const auto &side : transferSides) {
        db.exec(insert + QStringLiteral("SELECT A.MoveDate, %1, A.MoveID, B.MoveDetailID, B.GoodsID, A.%2, B.MoveAmount, B.Price, "
                                        "A.MoveDate, A.UserID FROM GoodsMove A JOIN GoodsMoveDetail B ON A.MoveID = B.MoveID")
                             .arg(side.operType)
                             .arg(QLatin1String(side.storageColumn)));
    }
    // Balance = signed ledger sum per pair; average price = receipts of the goods weighted by
    // quantity, transfers in left out (they move stock, they do not buy it).
    db.exec(QStringLiteral(
        "INSERT INTO GoodsStock (GoodsID, StorageID, Amount, AvePrice) "
        "SELECT H.GoodsID, H.StorageID, SUM(H.Amount * O.Direct), COALESCE(MAX(P.AvePrice), 0) "
        "FROM StockHistory H JOIN OperType O ON O.OperTypeID = H.OperTypeID "
        "LEFT JOIN (SELECT A.GoodsID, CASE WHEN SUM(A.Amount) = 0 THEN 0 ELSE SUM(A.Amount * A.Price) / SUM(A.Amount) END AS AvePrice "
        "           FROM StockHistory A JOIN OperType B ON B.OperTypeID = A.OperTypeID "
        "           WHERE B.Direct = 1 AND A.OperTypeID <> 61 GROUP BY A.GoodsID) P ON P.GoodsID = H.GoodsID "
        "GROUP BY H.GoodsID, H.StorageID"));
    // The commit comes only after the balance rows are written, so everything the transaction
    // replaced is committed together.
    tx.commit();
}

}
