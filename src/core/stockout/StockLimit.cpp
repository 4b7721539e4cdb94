#include "StockLimit.h"
#include "data/Database.h"
#include "data/TextHelpers.h"

QString StockShortage::question() const
{
    return goodsName + QStringLiteral(": ") + QStringLiteral("出库数量大于了库存数量，是否继续?");
}

QList<StockShortage> findShortages(Database &db, const ShipmentBill &bill)
{
    QList<StockShortage> pairs;
    for (const BillLine &line : bill.lines) {
        if (line.goodsId == 0)
            continue;
        auto it = std::find_if(pairs.begin(), pairs.end(), [&line](const StockShortage &s) {
            return s.goodsId == line.goodsId && s.storageId == line.storageId;
        });
        if (it == pairs.end())
            it = pairs.insert(pairs.end(), StockShortage{line.goodsId, line.storageId, line.goodsName, 0, 0});
        it->required += line.amount;
    }
    QList<StockShortage> shortages;
    for (StockShortage &pair : pairs) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT (SELECT COALESCE(SUM(Amount), 0) FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?) "
                                             "+ (SELECT COALESCE(SUM(Amount), 0) FROM ShipmentDetail WHERE ShipmentBillID = ? "
                                             "AND GoodsID = ? AND StorageID = ?), "
                                             "(SELECT StorageName FROM StorageInfo WHERE StorageID = ?)"),
                              {pair.goodsId, pair.storageId, bill.id, pair.goodsId, pair.storageId, pair.storageId});
        q.next();
        pair.available = doubleValue(q.value(0));
        const QString storage = textValue(q.value(1));
        if (!storage.isEmpty())
            pair.goodsName += QStringLiteral("(") + storage + QStringLiteral(")");
        // Rounded so that 0.1 + 0.2 of a bill does not exceed 0.3 in stock.
        if (pair.required - pair.available > 1e-9)
            shortages.append(pair);
    }
    return shortages;
}

QList<StockShortage> notAgreed(const QList<StockShortage> &shortages, const QList<StockShortage> &agreed)
{
    QList<StockShortage> open;
    for (const StockShortage &s : shortages) {
        const bool covered = std::any_of(agreed.begin(), agreed.end(), [&s](const StockShortage &a) {
            return a.goodsId == s.goodsId && a.storageId == s.storageId && s.required <= a.required + 1e-9
                   && s.available >= a.available - 1e-9;
        });
        if (!covered)
            open.append(s);
    }
    return open;
}
