/*
 * Turns the rows of a picker statement into StockPick values. Each column's position is looked up
 * once from the result's record, so optional columns may be absent and the loop reads by index.
 */
#include "StockPick.h"
#include "data/Database.h"
#include <QSqlRecord>

QList<StockPick> readStockPicks(const Database &db, const BoundSql &sql)
{
    QSqlQuery q = db.exec(sql.sql, sql.params);
    const QSqlRecord r = q.record();
    const int brand = r.indexOf(QStringLiteral("Brand"));
    const int price = r.indexOf(QStringLiteral("AvePrice"));
    // DetailID alone marks a batch picker: when it is present, BatchNo, AddDate and
    // PeriodOfValidity are read by name, with no position check of their own.
    const int batch = r.indexOf(QStringLiteral("DetailID"));
    const int columns[] = {r.indexOf(QStringLiteral("GoodsID")),     r.indexOf(QStringLiteral("GoodsName")),
                           r.indexOf(QStringLiteral("GoodCode")),    r.indexOf(QStringLiteral("Spec")),
                           r.indexOf(QStringLiteral("Model")),       r.indexOf(QStringLiteral("GoodsUnitName")),
                           r.indexOf(QStringLiteral("StorageName")), r.indexOf(QStringLiteral("Amount"))};
    QList<StockPick> out;
    while (q.next()) {
        StockPick p;
        p.goodsId = q.value(columns[0]).toInt();
        p.goodsName = textValue(q.value(columns[1]));
        p.goodCode = textValue(q.value(columns[2]));
        p.spec = textValue(q.value(columns[3]));
        p.model = textValue(q.value(columns[4]));
        p.unitName = textValue(q.value(columns[5]));
        p.storageName = textValue(q.value(columns[6]));
        p.amount = doubleValue(q.value(columns[7]));
        // indexOf gives -1 for a column the statement lacks; brand, avePrice and the batch fields
        // then keep their defaults (empty text, 0, a null date).
        if (brand >= 0)
            p.brand = textValue(q.value(brand));
        if (price >= 0)
            p.avePrice = doubleValue(q.value(price));
        if (batch >= 0) {
            p.batchId = q.value(batch).toInt();
            p.batchNo = textValue(q.value(QStringLiteral("BatchNo")));
            p.receiptDate = Database::toDateTime(q.value(QStringLiteral("AddDate"))).date();
            p.expiry = Database::toDateTime(q.value(QStringLiteral("PeriodOfValidity"))).date();
        }
        out.append(p);
    }
    return out;
}
