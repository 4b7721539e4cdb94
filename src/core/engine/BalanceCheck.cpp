/*
 * Lists balance rows that disagree with the ledger and repairs them. differences runs one
 * aggregating statement and then looks up each pair's names. repair recomputes exactly the
 * differing pairs inside an engine write and then checks again.
 */
#include "BalanceCheck.h"
#include "EngineWork.h"

using namespace LedgerSql;

namespace {

QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString named(const QString &name, int id)
{
    // An empty name prints as (已不存在), so deleted goods or storages still show with their id.
    return (name.isEmpty() ? QStringLiteral("(已不存在)") : name) + QStringLiteral("(编号 %1)").arg(id);
}

}

QString BalanceDifference::text() const
{
    return named(goodsName, goodsId) + QLatin1Char(' ') + named(storageName, storageId) + QStringLiteral(": 库存 ")
           + (stored ? numberText(*stored) : QStringLiteral("无记录")) + QStringLiteral("，流水合计 ") + numberText(ledger);
}

QList<BalanceDifference> BalanceCheck::differences()
{
    const BalanceSql::Statement found = BalanceSql::differences(BalanceSql::Reader::of(m_db));
    QList<BalanceDifference> list;
    QSqlQuery q = m_db.exec(found.sql, found.params);
    while (q.next()) {
        BalanceDifference d;
        d.goodsId = intValue(q.value(0));
        d.storageId = intValue(q.value(1));
        // Column 2 is HasRow: on 0, stored stays nullopt and text prints 无记录.
        if (intValue(q.value(2)) == 1)
            d.stored = doubleValue(q.value(3));
        d.ledger = doubleValue(q.value(4));
        list.append(d);
    }
    // Names afterwards: the differences are few, the ledger pass is the cost.
    for (BalanceDifference &d : list) {
        d.goodsName = textValue(m_db.scalar(QStringLiteral("SELECT GoodsName FROM GoodsInfo WHERE GoodsID = ?"), {d.goodsId}));
        d.storageName =
            textValue(m_db.scalar(QStringLiteral("SELECT StorageName FROM StorageInfo WHERE StorageID = ?"), {d.storageId}));
    }
    return list;
}

BalanceRepairReport BalanceCheck::repair()
{
    return runEngineWrite(m_db, m_notifier, [&] {
        BalanceUpdater balances(m_db);
        // The differences are read after lockAll, so the pairs recomputed are the ones found under
        // that lock.
        balances.lockAll();
        BalanceRepairReport report;
        report.repaired = differences();
        PairSet pairs;
        for (const BalanceDifference &d : report.repaired)
            pairs.insert({d.goodsId, d.storageId});
        balances.lock(pairs);
        balances.recompute(pairs);
        // Read again inside the same write after the recompute, so any pair listed here still
        // differs after it.
        report.remaining = differences();
        return report;
    });
}
