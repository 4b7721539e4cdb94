#pragma once
#include "documents/BillLine.h"
#include "reports/BoundSql.h"
#include <QList>

class Database;

// What the stock-out goods lists cover: the balance rows of the user's storages (in-stock mode;
// only positive ones while the stock limit is on), or every active goods with stock 0 in the
// first storage (all-goods mode).
struct ShipmentGoodsScope
{
    bool inStock = true;
    bool positiveOnly = false;
    QList<int> storages;    // the user's allowed storages, first one first
};

// A storage holding a goods, with its stock there.
struct StorageStock
{
    int storageId = 0;
    QString storageName;
    double amount = 0;
};

// The goods queries of the stock-out bill and its pickers. The lists carry the GoodsLookup
// columns plus Amount (库存数量), StorageID and StorageName (所在仓库). Typed texts are bound.
class ShipmentGoods
{
public:
    explicit ShipmentGoods(Database &db) : m_db(db) {}

    BoundSql search(const QString &key, const ShipmentGoodsScope &scope) const;
    BoundSql ofType(int goodsTypeId, const ShipmentGoodsScope &scope) const;
    // GetStockAmount: the balance of the pair, 0 without a balance row.
    double stockAmount(int goodsId, int storageId) const;
    // What the stored bill issues of the goods from the storage (0 for a new bill): saving the
    // bill again gives it back before issuing its lines.
    double issuedByBill(int shipmentBillId, int goodsId, int storageId) const;
    // 预设售价; the reference purchase price when there is none.
    double salePrice(int goodsId) const;
    // Σ Amount × UnitPrice / Σ Amount over the purchase receipts (stock-in kind 1); 0 without any.
    double averagePurchasePrice(int goodsId) const;
    // The user's storages where the goods has positive stock, most stock first (bar-code scans).
    QList<StorageStock> storagesWithStock(int goodsId, const QList<int> &storages) const;
    // A line of the goods issued from storage: quantity 1 at the sale price.
    BillLine lineFor(const GoodsRow &goods, int storageId) const;

    // The units a print unit is chosen from: GoodsUnitID, GoodsUnitName, Remark.
    static BoundSql units();

private:
    QString scopeColumns(const ShipmentGoodsScope &scope, QString &joins, QVariantList &params) const;
    Database &m_db;
};
