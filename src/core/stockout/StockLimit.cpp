/*
 * Finds the goods and storage pairs a stock-out document would overdraw, and words the question or
 * refusal for each. findShortages sums a bill's lines per pair and counts what the bill's stored
 * version already issued as given back. It passes both to shortagesOf, which adds the current
 * balances and keeps the pairs still short. notAgreed then drops shortages the user already
 * accepted, so a later check asks only about pairs that got worse.
 */
#include "StockLimit.h"
#include "data/Database.h"
#include "data/Ini.h"
#include "data/TextHelpers.h"
#include "reports/BoundSql.h"
#include <QHash>

QString StockShortage::question() const
{
    return goodsName + QStringLiteral(": ")
           + (movement == Movement::Transfer ? QStringLiteral("调出数量大于库存数量，是否继续?")
                                             : QStringLiteral("出库数量大于了库存数量，是否继续?"));
}

QString StockShortage::refusal() const
{
    return goodsName + QStringLiteral(": ")
           + (movement == Movement::Transfer ? QStringLiteral("调出数量不能大于库存数量!") : QStringLiteral("出库数量不能大于库存数量!"));
}

bool stockLimitOn(const Ini &ini)
{
    // Off when the key is missing.
    return ini.ReadBool(QStringLiteral("System"), QStringLiteral("ShipmentAmount"), false);
}

QList<StockShortage> findShortages(Database &db, const ShipmentBill &bill)
{
    QList<StockShortage> pairs;
    for (const BillLine &line : bill.lines) {
        // Lines without goods are skipped. Lines with the same goods and storage add into one
        // pair, kept in first-line order: 3 and 2 of one goods from one storage require 5.
        if (line.goodsId == 0)
            continue;
        auto it = std::find_if(pairs.begin(), pairs.end(), [&line](const StockShortage &s) {
            return s.goodsId == line.goodsId && s.storageId == line.storageId;
        });
        if (it == pairs.end())
            it = pairs.insert(pairs.end(), StockShortage{line.goodsId, line.storageId, line.goodsName, 0, 0, StockShortage::Movement::StockOut});
        it->required += line.amount;
    }
    QHash<StockPairKey, double> issued;
    // A new bill, with id 0, has nothing stored to give back, and with no pairs the query is not
    // needed.
    if (bill.id != 0 && !pairs.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID, StorageID, SUM(Amount) FROM ShipmentDetail WHERE ShipmentBillID = ? "
                                             "GROUP BY GoodsID, StorageID"),
                              {bill.id});
        while (q.next())
            issued[{intValue(q.value(0)), intValue(q.value(1))}] += doubleValue(q.value(2));
    }
    return shortagesOf(db, pairs, issued);
}

QList<StockShortage> shortagesOf(Database &db, QList<StockShortage> pairs, const QHash<StockPairKey, double> &givenBack)
{
    if (pairs.isEmpty())
        return {};
    // Two statements for the whole document: the balances of its goods, the storage names.
    QList<int> goodsIds;
    // Each goods id appears once in the IN list, even when the goods is taken from several
    // storages.
    for (const StockShortage &pair : std::as_const(pairs)) {
        if (!goodsIds.contains(pair.goodsId))
            goodsIds << pair.goodsId;
    }
    // Balances add onto what is given back: a balance of 4 plus 3 stored on this bill makes 7
    // available for a required 6, so there is no shortage.
    QHash<StockPairKey, double> available = givenBack;
    QVariantList params;
    const QString list = placeholderList(goodsIds, params);
    QSqlQuery stock = db.exec(QStringLiteral("SELECT GoodsID, StorageID, SUM(Amount) FROM GoodsStock WHERE GoodsID IN (%1) "
                                             "GROUP BY GoodsID, StorageID").arg(list),
                              params);
    while (stock.next())
        available[{stock.value(0).toInt(), stock.value(1).toInt()}] += doubleValue(stock.value(2));
    QHash<int, QString> storageNames;
    // All storage names are read in one statement, not only those of the pairs.
    QSqlQuery storages = db.exec(QStringLiteral("SELECT StorageID, StorageName FROM StorageInfo"));
    while (storages.next())
        storageNames.insert(storages.value(0).toInt(), textValue(storages.value(1)));

    QList<StockShortage> shortages;
    for (StockShortage &pair : pairs) {
        pair.available = available.value({pair.goodsId, pair.storageId});
        const QString storage = storageNames.value(pair.storageId);
        // The storage is appended only when it has a name, after the pair was matched by id, so
        // the name change affects wording only.
        if (!storage.isEmpty())
            pair.goodsName += QStringLiteral("(") + storage + QStringLiteral(")");
        // A tolerance so that 0.1 + 0.2 issued does not exceed 0.3 in stock.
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
            // Covered only when the pair is the same and the situation is no worse. Agreeing to 5
            // required with 2 available still covers 5 with 3 available, but not 6 required or 1
            // available.
            return a.goodsId == s.goodsId && a.storageId == s.storageId && s.required <= a.required + 1e-9
                   && s.available >= a.available - 1e-9;
        });
        if (!covered)
            open.append(s);
    }
    return open;
}
