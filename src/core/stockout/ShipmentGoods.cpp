/*
 * Builds the stock-out goods queries and reads the single figures a shipment line needs: balances,
 * what a stored bill already issues, sale and average purchase prices. search and ofType share
 * scopeColumns, which picks the extra columns and joins for the scope and fills params for any
 * storage placeholders. Those params are put ahead of GoodsLookup's own, which relies on the join
 * placeholders coming first in the statement it builds. lineFor prices a new line through
 * salePrice.
 */
#include "ShipmentGoods.h"
#include "ShipmentBill.h"
#include "data/Database.h"
#include "documents/GoodsLookup.h"

QString ShipmentGoods::scopeColumns(const ShipmentGoodsScope &scope, QString &joins, QVariantList &params) const
{
    // All-goods mode: one row per goods, pinned to the first allowed storage with Amount 0. An
    // empty storage list gives StorageID 0, whose StorageName stays null unless a StorageInfo row
    // has that id.
    if (!scope.inStock) {
        // Our own key, never user input.
        const int first = scope.storages.isEmpty() ? 0 : scope.storages.first();
        // The id is formatted as an int into the text, not bound, so params stays empty in this
        // mode.
        joins = QStringLiteral(" LEFT JOIN StorageInfo S ON S.StorageID = %1").arg(first);
        return QStringLiteral(", S.StorageName, 0 AS Amount, %1 AS StorageID").arg(first);
    }
    // In-stock mode: one row per balance row in the allowed storages, so a goods held in two
    // storages appears twice. placeholderList adds the storage ids to params for the IN list.
    const QString list = placeholderList(scope.storages, params);
    joins = QStringLiteral(" JOIN GoodsStock C ON C.GoodsID = A.GoodsID AND C.StorageID IN (%1)").arg(list)
            + (scope.positiveOnly ? QStringLiteral(" AND C.Amount > 0") : QString())
            + QStringLiteral(" LEFT JOIN StorageInfo S ON S.StorageID = C.StorageID");
    return QStringLiteral(", S.StorageName, C.Amount, C.StorageID");
}

BoundSql ShipmentGoods::search(const QString &key, const ShipmentGoodsScope &scope) const
{
    QString joins;
    QVariantList params;
    const QString columns = scopeColumns(scope, joins, params);
    BoundSql words = GoodsLookup(m_db).searchWords(key, columns, joins);
    // The scope's storage ids go first, before the search words' own parameters.
    words.params = params + words.params;
    return words;
}

BoundSql ShipmentGoods::ofType(int goodsTypeId, const ShipmentGoodsScope &scope) const
{
    QString joins;
    QVariantList params;
    const QString columns = scopeColumns(scope, joins, params);
    BoundSql type = GoodsLookup(m_db).ofType(goodsTypeId, columns, joins);
    type.params = params + type.params;
    return type;
}

double ShipmentGoods::stockAmount(int goodsId, int storageId) const
{
    // SUM over no rows is NULL, the case of a pair without a balance row.
    return doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(Amount) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?"),
                                   {goodsId, storageId}));
}

double ShipmentGoods::issuedByBill(int shipmentBillId, int goodsId, int storageId) const
{
    // Id 0 is a bill never saved, so there are no stored lines to count and no query is run.
    if (shipmentBillId == 0)
        return 0;
    return doubleValue(m_db.scalar(QStringLiteral("SELECT SUM(Amount) FROM ShipmentDetail WHERE ShipmentBillID = ? AND GoodsID = ? "
                                                  "AND StorageID = ?"),
                                   {shipmentBillId, goodsId, storageId}));
}

double ShipmentGoods::salePrice(int goodsId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT SalePrice, StockPrice FROM GoodsInfo WHERE GoodsID = ?"), {goodsId});
    if (!q.next())
        return 0;
    // A null or zero SalePrice falls back to StockPrice: SalePrice 0 with StockPrice 12.5 gives
    // 12.5, SalePrice 15 gives 15. An unknown goods gives 0.
    return q.value(0).isNull() || doubleValue(q.value(0)) == 0 ? doubleValue(q.value(1)) : doubleValue(q.value(0));
}

double ShipmentGoods::averagePurchasePrice(int goodsId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT SUM(D.Amount * D.UnitPrice), SUM(D.Amount) FROM StockDetail D "
                                           "JOIN StockBill B ON B.StockBillID = D.StockBillID "
                                           "WHERE B.StockTypeID = 1 AND D.GoodsID = ?"),
                            {goodsId});
    // Guards the division: no receipts, or quantities summing to 0, give 0. Otherwise 10 at 2.0
    // and 30 at 3.0 give (20 + 90) / 40 = 2.75.
    if (!q.next() || doubleValue(q.value(1)) == 0)
        return 0;
    return doubleValue(q.value(0)) / doubleValue(q.value(1));
}

QList<StorageStock> ShipmentGoods::storagesWithStock(int goodsId, const QList<int> &storages) const
{
    // goodsId is bound first because its ? comes before the IN list in the statement.
    QVariantList params{goodsId};
    const QString list = placeholderList(storages, params);
    // StorageID breaks ties in amount, so storages with equal stock keep a stable order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT C.StorageID, S.StorageName, C.Amount FROM GoodsStock C "
                                           "LEFT JOIN StorageInfo S ON S.StorageID = C.StorageID "
                                           "WHERE C.GoodsID = ? AND C.Amount > 0 AND C.StorageID IN (%1) "
                                           "ORDER BY C.Amount DESC, C.StorageID")
                                .arg(list),
                            params);
    QList<StorageStock> result;
    while (q.next())
        result.append({q.value(0).toInt(), textValue(q.value(1)), doubleValue(q.value(2))});
    return result;
}

BillLine ShipmentGoods::lineFor(const GoodsRow &goods, int storageId) const
{
    BillLine line = goods.toLine();
    line.storageId = storageId;
    line.unitPrice = salePrice(goods.goodsId);
    // DeliverPrice starts equal to the sale price, and the sub unit name starts as the goods' own
    // unit.
    line.extra.insert(ShipmentLine::DeliverPrice, line.unitPrice);
    line.extra.insert(ShipmentLine::SubUnitName, goods.unitName);
    return line;
}

BoundSql ShipmentGoods::units()
{
    // Static and without parameters: it needs no database, only a caller that runs the statement.
    return {QStringLiteral("SELECT GoodsUnitID, GoodsUnitName, Remark FROM GoodsUnit ORDER BY GoodsUnitID"), {}};
}
